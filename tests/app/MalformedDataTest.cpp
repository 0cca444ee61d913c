// One malformed data file per cause of the faults found by mutating the
// shipped files: each run ends with exit 2 and names the file, never an
// abort, a stack overflow or a run-away in memory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A path that cannot be opened yields an empty string, not an error. In RunWith a misspelled file
// name therefore gives Replace nothing to match, and the check there reports it.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shipped data, copied once per test binary run.
const std::string& ShippedCopy() {
    // The lambda runs on the first call only; later calls return the same path. RunWith copies
    // from this directory and changes its own copy, so one case's damage cannot reach the next.
    static const std::string dir = [] {
        std::string d = testing_support::MakeTempDir("malformed-shipped");
        fs::copy(std::string(LONGREACH_SOURCE_DATA_DIR), d + "/data", fs::copy_options::recursive);
        return d + "/data";
    }();
    return dir;
}

// Copies the data with one file changed, runs the game, returns exit code and stderr.
std::pair<int, std::string> RunWith(const std::string& file,
                                    const std::function<std::string(std::string)>& change,
                                    const std::string& args) {
    std::string root = testing_support::MakeTempDir("malformed-run");
    std::string assets = root + "/data";
    fs::copy(ShippedCopy(), assets, fs::copy_options::recursive);
    std::string before = Slurp(assets + "/" + file);
    std::string after = change(before);
    // Guards against a case that tests nothing: if the shipped file no longer contains the
    // searched text, the game would run on good data and the later failure would be misleading.
    EXPECT_TRUE(after != before) << file << ": the change did not apply";
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // the game starts.
    std::ofstream(assets + "/" + file, std::ios::binary | std::ios::trunc) << after;
    // DATA in the arguments becomes this run's asset directory, wherever it occurs; the match is
    // case-sensitive, so an option such as --data-dir is left alone. A path like DATA/../shot.png
    // ends up beside the data, inside the run's own temporary directory.
    std::string cmd = "LONGREACH_ASSET_DIR=" + assets + " " + std::string(LONGREACH_TEST_BINARY) + " " +
                      std::regex_replace(args, std::regex("DATA"), assets) + " 2>" + root +
                      "/err.txt >/dev/null";
    int status = std::system(cmd.c_str());
    // The game runs under a shell, which itself reports death by signal n as 128 + n. Computing
    // the same value here gives one number either way: a segmentation fault (11) is 139.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, Slurp(root + "/err.txt")};
}

// Changes the first occurrence only. When `from` is missing the text comes back unchanged, which
// RunWith reports. The strings are captured by value because the returned function outlives this
// call.
std::function<std::string(std::string)> Replace(std::string from, std::string to) {
    return [from, to](std::string s) {
        auto at = s.find(from);
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
}

// Ignores the old text, for cases where the whole file is the fault and no single field in it.
std::function<std::string(std::string)> Whole(std::string content) {
    return [content](const std::string&) { return content; };
}

// Nested(3) gives {"id": "chapter", "comment": [[[]]]}. The brackets balance, so the text is valid
// JSON and depth is the thing left to refuse.
std::string Nested(int depth) {
    return R"({"id": "chapter", "comment": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// A replay of many long drags: expanded up front it would need gigabytes.
std::string ManyDrags() {
    // 3000 events of 100000 frames each ask for 300 million moves from a file that is itself
    // small, so a limit on file size alone would not stop it.
    std::string events;
    for (int i = 0; i < 3000; ++i)
        events += std::string(i ? "," : "") +
                  R"({"frame": 1, "type": "move", "wx": 0, "wy": 0, "to": [1, 1], "frames": 100000})";
    return R"({"chapter": 0, "expect": "complete", "events": [)" + events + "]}";
}

// chapter02.json with one more object, "crowd", made by `body` (its JSON after the id).
std::function<std::string(std::string)> AddCrowd(std::function<std::string()> body) {
    // Puts the new object first in the first "children" list of the file. The comma after it
    // relies on that list having at least one entry already. With ManyChildren(2) the text becomes
    // "children": [{"id": "crowd", "children": [{},{}]}, followed by the old entries. A file
    // without the marker is left unchanged, and RunWith reports that.
    return [body](std::string s) {
        auto at = s.find(R"("children": [)");
        if (at != std::string::npos)
            s.insert(at + std::string(R"("children": [)").size(), R"({"id": "crowd", )" + body() + "},");
        return s;
    };
}

// Repeats the smallest collider entry, with no other fields, so the number of components is what
// has to be refused: 60000 in the table against a cap of 200.
std::function<std::string(std::string)> ManyColliders(int n) {
    return AddCrowd([n] {
        std::string c = R"("components": [)";
        for (int i = 0; i < n; ++i) c += std::string(i ? "," : "") + R"({"type": "BoxCollider2D"})";
        return c + "]";
    });
}

// Empty objects are enough, as the count is the fault: 88000 in the table against a cap of 1000
// children.
std::function<std::string(std::string)> ManyChildren(int n) {
    return AddCrowd([n] {
        std::string c = R"("children": [)";
        for (int i = 0; i < n; ++i) c += std::string(i ? "," : "") + "{}";
        return c + "]";
    });
}

// The points are distinct but all lie on y = 0: (0, 0), (1, 0), (2, 0) and so on. A single
// component holds them, so the component cap does not come into play and the limit on points in a
// file has to catch it.
std::function<std::string(std::string)> ManyPoints(int n) {
    return AddCrowd([n] {
        std::string c = R"("components": [{"type": "PolygonCollider2D", "points": [)";
        for (int i = 0; i < n; ++i) c += std::string(i ? "," : "") + "[" + std::to_string(i) + ", 0]";
        return c + "]}]";
    });
}

// Three frames are too few to win a chapter or open the shop, yet cases with broken files for both
// use this command and expect exit 2. It therefore also tests that data is checked before it is
// needed.
const char* kHeadless = "--headless --chapter 0 --frames 3";
// The path goes through DATA so that the game reads the replay from the run's own copy, which is
// where RunWith makes its change.
const char* kReplay = "--headless --replay DATA/replays/chapter01_win.json";

}  // namespace

// Each case damages one file in a fresh copy of the data, runs the game and looks for the expected
// text in stderr. Where the message goes on to an object, a field or an event index, that part is
// tested too, since it is what leads an author to the faulty value.
TEST(MalformedData, EachCauseExitsWithTwoAndNamesTheFile) {
    struct Case {
        const char* cause;
        std::string file;
        std::function<std::string(std::string)> change;
        std::string args;
        // Only a part of stderr has to match. The numbers in the table sit just past, or near, the
        // limits of their types: 1e999 exceeds a double (about 1.8e308), 1e39 fits a double but
        // not a float (about 3.4e38), 2147483648 is one more than the largest 32-bit int, and
        // 2147483600 still fits but overflows once more than 47 is added.
        std::string message;
    } cases[] = {
        {"a bad field value in a chapter", "chapters/chapter04.json",
         Replace(R"("radius": 0.4)", R"("radius": "wide")"), kHeadless,
         "chapters/chapter04.json: object \"moveTarget\", field \"CircleCollider2D.radius\""},
        {"a bad field value found while the splash loads the game", "chapters/chapter04.json",
         Replace(R"("radius": 0.4)", R"("radius": "wide")"), "--headless --frames 600",
         "chapters/chapter04.json: object \"moveTarget\", field \"CircleCollider2D.radius\""},
        {"a number past a double", "chapters/chapter04.json",
         Replace(R"("radius": 0.4)", R"("radius": 1e999)"), kHeadless,
         "chapters/chapter04.json: not valid JSON"},
        {"a name that is not a string", "scenes/SampleScene.json",
         Replace(R"("name": "Main Camera")", R"("name": true)"), kHeadless,
         "scenes/SampleScene.json: object"},
        {"a position past a float", "chapters/chapter04.json",
         Replace(R"("position": [-2.5, -1.0])", R"("position": [1e39, -1.0])"), kHeadless,
         "chapters/chapter04.json: object \"moveTarget\", field \"position\""},
        {"nesting past the cap", "chapters/chapter05.json", Whole(Nested(300000)), kHeadless,
         "chapters/chapter05.json: nested deeper than 100 levels"},
        {"a chapter with a bad value, reached by a replay", "chapters/chapter01.json",
         Replace(R"("isTrigger": true)", R"("isTrigger": 1)"), kReplay, "chapters/chapter01.json"},
        {"drags adding up without bound", "replays/chapter01_win.json", Whole(ManyDrags()), kReplay,
         "replays/chapter01_win.json: events[9].frames: the replay's drags add up to more than 1000000 "
         "moves"},
        {"an event without \"wy\"", "replays/chapter01_win.json", Replace(R"("wy": -6.38)", R"("y_": 1)"),
         kReplay, "replays/chapter01_win.json: events[0]"},
        {"a last frame near 2^31", "replays/chapter01_win.json",
         Replace(R"("frame": 105)", R"("frame": 2147483600)"), kReplay,
         "replays/chapter01_win.json: events[2].frame"},
        {"a chapter of 2^31", "replays/chapter01_win.json",
         Replace(R"("chapter": "chapter01")", R"("chapter": 2147483648)"), kReplay,
         "replays/chapter01_win.json: chapter"},
        {"a chapter name that is no file name", "replays/chapter01_win.json",
         Replace(R"("chapter": "chapter01")", R"("chapter": "../chapter01")"), kReplay,
         "replays/chapter01_win.json: chapter: must be a whole number (an index) or a chapter file name"},
        {"a chapter the game scene does not list", "replays/chapter01_win.json",
         Replace(R"("chapter": "chapter01")", R"("chapter": "chapter99")"), kReplay,
         "plays chapter \"chapter99\", which the game scene does not list"},
        {"a sprite with a radius that is not a number", "sprites/character.json",
         Replace(R"("radius": 0.13)", R"("radius": "round")"), kHeadless, "character.json"},
        {"a dangling link in a prefab spawned at a win", "prefabs/CoinNumber.json",
         Replace(R"("@coinNumberText:Text")", R"("@coinNumberTxt:Text")"), kHeadless,
         "prefabs/CoinNumber.json: object \"CoinNumber\", field \"CoinTextEffect.coinValueText\": no object "
         "with id \"coinNumberTxt\""},
        {"a duplicate id in the shop cell spawned when the shop opens", "templates/shop_cell.json",
         Replace(R"("id": "coin")", R"("id": "icon")"), kHeadless,
         "templates/shop_cell.json: object \"icon\": the id \"icon\" is used twice"},
        {"a dangling link in the opening story, found while the splash loads the game",
         "templates/open_story.json", Replace(R"("@)", R"("@nowhere)"), "--headless --frames 600",
         "templates/open_story.json: object"},
        {"60,000 colliders on one object", "chapters/chapter02.json", ManyColliders(60000), kHeadless,
         "chapters/chapter02.json: object \"crowd\": the object has more than 200 components"},
        {"88,000 children of one object", "chapters/chapter02.json", ManyChildren(88000), kHeadless,
         "chapters/chapter02.json: object \"crowd\": the object has more than 1000 children"},
        {"a polygon of 30,000 points", "chapters/chapter02.json", ManyPoints(30000), kHeadless,
         "chapters/chapter02.json: object \"crowd\": the file holds more than 20000 points"},
        {"a skeleton part order past an int", "skeletons/player.json",
         Replace("\"order\": 1\n", "\"order\": 1e30\n"),
         "--headless --frames 3 --screenshot DATA/../shot.png", "player.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        auto [code, err] = RunWith(c.file, c.change, c.args);
        // Separates a reported fault from a crash: an abort would give 134 and a segmentation
        // fault 139.
        EXPECT_EQ(code, 2) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// Sound is the exception to the rule above: the same kind of overflowing number costs one recipe
// and a line in stderr, and the run still ends with 0.
TEST(MalformedData, ABrokenSoundRecipeIsLeftOutWithALineAndTheGamePlays) {
    auto [code, err] =
        RunWith("sounds/UIClick.json", Whole(R"({"length": 1e999})"), "--headless --chapter 0 --frames 30");
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("UIClick.json"), std::string::npos) << err;
}

// With a window the art and the first scene are read while the window opens;
// a bad file still stops the run before play, naming it.
TEST(MalformedData, BadArtOrFirstSceneStopsAWindowRunBeforePlay) {
    // Set in the test process because the game, started through std::system, inherits its
    // environment. SDL then needs neither a display nor a sound device, so the window path can run
    // on a machine without them.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        const char* file;
        std::function<std::string(std::string)> change;
        const char* message;
    } cases[] = {
        {"sprites/character.json", Replace(R"("radius": 0.13)", R"("radius": "round")"), "character.json"},
        {"scenes/splash.json", Replace(R"("orthographicSize": 9.6)", R"("orthographicSize": "wide")"),
         "scenes/splash.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // No --headless here, so the run takes the window path. The player's directory is placed
        // beside the copied data, which keeps this unscripted run away from the default data
        // directory.
        auto [code, err] = RunWith(c.file, c.change, "--frames 3 --data-dir DATA/../player");
        EXPECT_EQ(code, 2) << err;
        // The general prefix is checked apart from the file name, so a message that mentions the
        // file for some other reason does not pass.
        EXPECT_NE(err.find("longreach: bad data file: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // Removed again so that games started by later tests in this process do not inherit the
    // drivers.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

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

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shipped data, copied once per test binary run.
const std::string& ShippedCopy() {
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
    EXPECT_TRUE(after != before) << file << ": the change did not apply";
    std::ofstream(assets + "/" + file, std::ios::binary | std::ios::trunc) << after;
    std::string cmd = "LONGREACH_ASSET_DIR=" + assets + " " + std::string(LONGREACH_TEST_BINARY) + " " +
                      std::regex_replace(args, std::regex("DATA"), assets) + " 2>" + root +
                      "/err.txt >/dev/null";
    int status = std::system(cmd.c_str());
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, Slurp(root + "/err.txt")};
}

std::function<std::string(std::string)> Replace(std::string from, std::string to) {
    return [from, to](std::string s) {
        auto at = s.find(from);
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
}

std::function<std::string(std::string)> Whole(std::string content) {
    return [content](const std::string&) { return content; };
}

std::string Nested(int depth) {
    return R"({"id": "chapter", "comment": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// A replay of many long drags: expanded up front it would need gigabytes.
std::string ManyDrags() {
    std::string events;
    for (int i = 0; i < 3000; ++i)
        events += std::string(i ? "," : "") +
                  R"({"frame": 1, "type": "move", "wx": 0, "wy": 0, "to": [1, 1], "frames": 100000})";
    return R"({"chapter": 0, "expect": "complete", "events": [)" + events + "]}";
}

const char* kHeadless = "--headless --chapter 0 --frames 3";
const char* kReplay = "--headless --replay DATA/replays/chapter01_win.json";

}  // namespace

TEST(MalformedData, EachCauseExitsWithTwoAndNamesTheFile) {
    struct Case {
        const char* cause;
        std::string file;
        std::function<std::string(std::string)> change;
        std::string args;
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
        {"a skeleton part order past an int", "skeletons/player.json",
         Replace("\"order\": 1\n", "\"order\": 1e30\n"),
         "--headless --frames 3 --screenshot DATA/../shot.png", "player.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        auto [code, err] = RunWith(c.file, c.change, c.args);
        EXPECT_EQ(code, 2) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST(MalformedData, ABrokenSoundRecipeIsLeftOutWithALineAndTheGamePlays) {
    auto [code, err] =
        RunWith("sounds/UIClick.json", Whole(R"({"length": 1e999})"), "--headless --chapter 0 --frames 30");
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("UIClick.json"), std::string::npos) << err;
}

// With a window the art and the first scene are read while the window opens;
// a bad file still stops the run before play, naming it.
TEST(MalformedData, BadArtOrFirstSceneStopsAWindowRunBeforePlay) {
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
        auto [code, err] = RunWith(c.file, c.change, "--frames 3 --data-dir DATA/../player");
        EXPECT_EQ(code, 2) << err;
        EXPECT_NE(err.find("longreach: bad data file: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

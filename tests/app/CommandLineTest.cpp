// The command line: a headless run with its report, and bad arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "app/App.h"

namespace {

// What a finished run leaves for the checks: its exit code and everything it wrote to standard
// error.
struct Result {
    int code;
    std::string err;
};

// `env` is put before the command ("NAME=value ...").
Result RunBinary(const std::string& args, const std::string& env = "") {
    // Each run gets a new directory for its error text, so runs in one test do not read each
    // other's.
    std::string errFile = testing_support::MakeTempDir("cli-err") + "/err.txt";
    // The shell splits this line, so paths inside args must hold no spaces. Standard output is
    // dropped; only standard error is kept.
    std::string cmd =
        env + " " + std::string(LONGREACH_TEST_BINARY) + " " + args + " 2>" + errFile + " >/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    // Stream-buffer iterators copy the file byte for byte, line breaks included, where reading
    // with >> would skip white space.
    std::string err((std::istreambuf_iterator<char>(in)), {});
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512, and the macro turns it into 2 again.
    return {WEXITSTATUS(status), err};
}

}  // namespace

// Runs chapter 0 for a fixed 120 frames and reads the state back from the JSON report. The caption
// counts from one and the chapter indices from zero, so "LEVEL 1" goes with index 0.
TEST(CommandLine, HeadlessRunWritesTheReport) {
    std::string dir = testing_support::MakeTempDir("cli-run");
    Result r =
        RunBinary("--headless --frames 120 --chapter 0 --data-dir " + dir + " --report " + dir + "/r.json");
    // An assertion, not an expectation: after a failed run there may be no report, and parsing an
    // empty stream would throw and hide the error text.
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(dir + "/r.json");
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["levelText"], "LEVEL 1");
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["nextChap"], 0);
    EXPECT_EQ(j["realChap"], 0);
    // Only the presence and type of these flags are checked, not their values. The contains test
    // comes first because operator[] on a non-const object would add the missing key.
    for (const char* flag : {"isLevelFalse", "isLevelComplete", "isMouseUp", "isCollidingLevelTarget",
                             "nextHint", "isRestartLevel", "triggerWithMonster", "triggerWithSaw",
                             "storyDone", "isPlayerMoving", "isMoggoDead", "isSettingOpen"})
        EXPECT_TRUE(j.contains(flag) && j[flag].is_boolean()) << flag;
    EXPECT_EQ(j["chapterName"], "chapter01");
}

// A chapter named by its file plays that file wherever the list holds it.
TEST(CommandLine, ChapterByFileName) {
    std::string dir = testing_support::MakeTempDir("cli-name");
    Result r = RunBinary("--headless --frames 5 --chapter shock1 --data-dir " + dir + " --report " + dir +
                         "/r.json");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(dir + "/r.json");
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["chapterName"], "shock1");
    // An index above zero shows that the name was looked up in the list and did not fall back to
    // the first chapter.
    EXPECT_GT(j["realChap"].get<int>(), 0);
    EXPECT_EQ(j["nextChap"], j["realChap"]);
}

// Each row must fail with exit code 2 and name its own problem. The rows cover malformed values,
// an unknown option, an index past the end and two kinds of bad chapter name: one that is well
// formed but not listed, and one that is a path and is refused for its form.
TEST(CommandLine, BadArgumentsAndDataExitWithTwoAndAReason) {
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--headless --frames many", "--frames needs a whole number"},
        {"--headless --wings", "unknown argument \"--wings\""},
        {"--headless --dt 0", "--dt needs a frame time"},
        {"--headless --chapter 99 --frames 1", "--chapter 99 is past the last chapter"},
        {"--headless --chapter nowhere --frames 1",
         "--chapter \"nowhere\", which the game scene does not list"},
        {"--headless --chapter ../chapter01 --frames 1",
         "--chapter needs a chapter index or a chapter file name"},
    };
    for (const auto& c : cases) {
        std::string dir = testing_support::MakeTempDir("cli-bad");
        Result r = RunBinary(c.args + " --data-dir " + dir);
        EXPECT_EQ(r.code, 2) << c.args;
        // A substring search, so other text around the message does not matter. The whole error
        // text is printed when it is not found.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

// Calls the parser directly, without starting the binary. An empty result means success, and the
// options land in the second argument.
TEST(CommandLine, ParsesEveryOption) {
    app::Options o;
    auto err = app::ParseArgs({"--headless", "--frames", "5", "--dt", "0.02", "--seed", "9", "--chapter", "3",
                               "--report", "r.json", "--replay", "p.json", "--add-money", "250"},
                              o);
    // The streamed part is evaluated only when the assertion fails, so err is dereferenced only
    // when it holds a message.
    ASSERT_FALSE(err) << *err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.frames, 5);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(*o.chapter, 3);
    EXPECT_EQ(o.replayFile, "p.json");
    EXPECT_EQ(*o.addMoney, 250);
}

// The replays are found by listing the directory, so a new one is covered without a change here.
// The listing does not go into subdirectories, which leaves out the replays under game.
TEST(CommandLine, EveryShippedReplayMeetsItsExpectation) {
    namespace fs = std::filesystem;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays")) {
        if (entry.path().extension() != ".json") continue;
        ++seen;
        std::string dir = testing_support::MakeTempDir("cli-replay");
        Result r = RunBinary("--headless --replay " + entry.path().string() + " --data-dir " + dir +
                             " --report " + dir + "/r.json");
        ASSERT_EQ(r.code, 0) << entry.path() << ": " << r.err;
        std::ifstream in(dir + "/r.json");
        auto j = nlohmann::json::parse(in);
        // The default of false makes a report without the key fail here and not throw.
        EXPECT_TRUE(j.value("expectMet", false)) << entry.path() << ": " << j.dump();
        // The two end states are checked against the replay's own word: "complete" needs
        // isLevelComplete true and isRestartLevel false, "failed" the reverse.
        EXPECT_EQ(j["isLevelComplete"], j["expect"] == "complete") << entry.path();
        EXPECT_EQ(j["isRestartLevel"], j["expect"] == "failed") << entry.path();
    }
    // Without this count an empty directory would pass, as the loop would check nothing.
    EXPECT_GT(seen, 0);
}

// The trace holds one JSON object a line, each a step of one hand. The loop checks every line by
// itself and against the line before it, and gathers totals that are judged at the end.
TEST(CommandLine, TraceWritesOneLinePerStepOfADraggedHand) {
    std::string dir = testing_support::MakeTempDir("cli-trace");
    Result r = RunBinary("--headless --replay " + std::string(LONGREACH_SOURCE_DATA_DIR) +
                         "/replays/chapter03_win.json --data-dir " + dir + " --trace " + dir + "/t.jsonl");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(dir + "/t.jsonl");
    std::string line;
    int lines = 0, moved = 0;
    bool bent = false;
    nlohmann::json previous;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        ++lines;
        EXPECT_TRUE(j["hand"] == "red" || j["hand"] == "blue");
        // Wrap points and normals are parallel lists, one normal to each point.
        EXPECT_EQ(j["wrapPoints"].size(), j["normals"].size());
        // One step with more than one wrap point is enough to set this for the whole run.
        bent |= j["wrapPoints"].size() > 1;
        EXPECT_TRUE(j.contains("centerOfObs") && j.contains("handBeforeStep") &&
                    j.contains("handAfterStep") && j.contains("log") && j.contains("frame"));
        // A step starts where the previous step of the same drag left the hand.
        if (!previous.is_null() && previous["hand"] == j["hand"] &&
            j["frame"].get<int>() - previous["frame"].get<int>() <= 1) {
            // Compared only for the same hand in the same or the next frame: steps in frames 40
            // and 41 must join up, while a gap from 40 to 42 counts as a new drag. The tolerance
            // allows for rounding in the written numbers.
            EXPECT_NEAR(j["handBeforeStep"][0].get<float>(), previous["handAfterStep"][0].get<float>(),
                        1e-4f);
            EXPECT_NEAR(j["handBeforeStep"][1].get<float>(), previous["handAfterStep"][1].get<float>(),
                        1e-4f);
        }
        // The comparison gives a bool, so this adds one for each step that changed the hand's
        // position.
        moved += j["handBeforeStep"] != j["handAfterStep"];
        previous = j;
    }
    // These floors keep a nearly empty trace, or one of a hand that stays still, from passing the
    // checks in the loop.
    EXPECT_GT(lines, 10);
    EXPECT_GT(moved, 5);
    EXPECT_TRUE(bent) << "the arm of this chapter bends around a box";
}

TEST(CommandLine, TheHandPicksUpTheCoinsOnItsWay) {
    for (const char* replay : {"chapter01_win", "chapter02_win"}) {
        std::string dir = testing_support::MakeTempDir("cli-coin");
        Result r = RunBinary("--headless --replay " + std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/" +
                             replay + ".json --data-dir " + dir + " --report " + dir + "/r.json");
        ASSERT_EQ(r.code, 0) << r.err;
        std::ifstream in(dir + "/r.json");
        auto j = nlohmann::json::parse(in);
        // The report's coinInLevel must be 50 after either replay, besides the replay meeting its
        // own expectation.
        EXPECT_EQ(j["coinInLevel"], 50) << replay;
        EXPECT_EQ(j["expectMet"], true) << replay;
    }
}

TEST(CommandLine, BadDataFileNamesTheFileAndTheObject) {
    namespace fs = std::filesystem;
    std::string assets = testing_support::MakeTempDir("cli-assets");
    // The test works on a copy of the data, so the broken chapter does not touch the source tree
    // that other tests read.
    fs::copy(std::string(LONGREACH_SOURCE_DATA_DIR), assets, fs::copy_options::recursive);
    // The unnamed stream is destroyed at the end of this statement, which writes the file out and
    // closes it before the binary starts.
    std::ofstream(assets + "/chapters/chapter04.json")
        << R"({"id": "chapter", "children": [{"id": "saw", "components": [{"type": "Sawblade"}]}]})";
    std::string dir = testing_support::MakeTempDir("cli-assets-data");
    // The splash loads the game scene behind its bar; the error ends the run at once.
    Result r = RunBinary("--headless --frames 600 --data-dir " + dir, "LONGREACH_ASSET_DIR=" + assets);
    EXPECT_EQ(r.code, 2);
    // The message must lead from the file to the object and then to the type, so that a data error
    // can be found without a debugger.
    EXPECT_NE(r.err.find("chapters/chapter04.json: object \"saw\": unknown component type \"Sawblade\""),
              std::string::npos)
        << r.err;
}

// The whole game by taps only: the splash, the home screen's play button, a
// won chapter, then the complete screen's next button (or its home button and
// play again) into the second chapter.
TEST(CommandLine, TheWholeLoopPlaysByTapsFromTheSplash) {
    struct Case {
        const char* replay;
        // The balance expected at the end; -1 means the row does not check it.
        int money;
    } cases[] = {{"win_next", 150}, {"win_home_play", -1}};
    for (const auto& c : cases) {
        std::string dir = testing_support::MakeTempDir("cli-loop");
        Result r =
            RunBinary("--headless --replay " + std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/game/" +
                      c.replay + ".json --data-dir " + dir + " --report " + dir + "/r.json");
        ASSERT_EQ(r.code, 0) << c.replay << ": " << r.err;
        std::ifstream in(dir + "/r.json");
        auto j = nlohmann::json::parse(in);
        EXPECT_EQ(j["screen"], "level") << c.replay;
        // Index 1 is the second chapter, which the caption shows as "LEVEL 2".
        EXPECT_EQ(j["realChap"], 1) << c.replay;
        EXPECT_EQ(j["levelText"], "LEVEL 2") << c.replay;
        EXPECT_EQ(j["currentUnlockProgress"], 20.0) << c.replay << ": one complete screen moved the meter";
        if (c.money >= 0) {
            EXPECT_EQ(j["money"], c.money) << c.replay << ": 100 for the level and the coin picked up";
            EXPECT_EQ(j["moneyText"], std::to_string(c.money)) << c.replay;
        }
    }
}

// The opening story shows when a fresh installation opens the game scene and
// holds the taps of its first second; a later tap ends it (a press where the
// play button will be only ends the story; the home screen comes then); the same data
// directory never shows it again, and then the same press starts the first
// chapter. --chapter never shows it.
TEST(CommandLine, TheOpeningStoryShowsOncePerDataDirectoryAndHoldsTheTaps) {
    // One recording serves several runs below. The --frames limit decides how far each gets, and
    // the data directory decides whether the story was seen before.
    const std::string replay =
        "--headless --replay " + std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/game/intro_once.json";
    auto report = [](const std::string& args, const std::string& dir) {
        Result r = RunBinary(args + " --data-dir " + dir + " --report " + dir + "/r.json");
        // An expectation, because a gtest assertion returns without a value and would not compile
        // in a lambda that returns JSON.
        EXPECT_EQ(r.code, 0) << args << ": " << r.err;
        std::ifstream in(dir + "/r.json");
        // With exceptions off, a missing or broken report gives a discarded value, so parsing does
        // not throw.
        return nlohmann::json::parse(in, nullptr, false);
    };
    std::string watching = testing_support::MakeTempDir("cli-intro-shows");
    // The recording's tap falls between the two limits used here: at 290 frames the story still
    // shows, at 320 the tap has ended it.
    nlohmann::json during = report(replay + " --frames 290", watching);
    EXPECT_EQ(during["screen"], "intro");
    EXPECT_EQ(during["openStoryPlayed"], 1);
    // A tap of the story's first second is held; a later one ends it.
    std::string early = testing_support::MakeTempDir("cli-intro-early");
    nlohmann::json held = report("--headless --replay " + std::string(LONGREACH_SOURCE_DATA_DIR) +
                                     "/replays/game/intro_early_tap.json --frames 250",
                                 early);
    EXPECT_EQ(held["screen"], "intro") << "a tap in the story's first second is held";
    std::string skipping = testing_support::MakeTempDir("cli-intro-skip");
    nlohmann::json skipped = report(replay + " --frames 320", skipping);
    EXPECT_EQ(skipped["screen"], "home") << "the tap 3 seconds in ended the story";

    std::string dir = testing_support::MakeTempDir("cli-intro");
    nlohmann::json first = report(replay + " --frames 620", dir);
    EXPECT_EQ(first["screen"], "home") << "the story ended and its tap did not start the level";
    // Uses the directory of the run before it, unlike the other runs, so the record that the story
    // was played is already there.
    nlohmann::json second = report(replay + " --frames 500", dir);
    EXPECT_EQ(second["screen"], "level")
        << "seen once, the story is not shown again and the play button works";
    EXPECT_EQ(second["levelText"], "LEVEL 1");

    std::string fresh = testing_support::MakeTempDir("cli-intro-chapter");
    nlohmann::json chapter = report("--headless --chapter 0 --frames 200", fresh);
    EXPECT_EQ(chapter["screen"], "level");
    EXPECT_EQ(chapter["openStoryPlayed"], 0) << "a developer's chapter run leaves the key as it was";
}

TEST(CommandLine, AReplayTapOnAMissingElementFailsTheRunWithItsName) {
    std::string dir = testing_support::MakeTempDir("cli-tap");
    // Written and closed within this statement. The single event has index 0, which is the number
    // the message must name along with its frame.
    std::ofstream(dir + "/tap.json") << R"({"events": [{"frame": 5, "tap": "NextLevelButton"}]})";
    Result r = RunBinary("--headless --replay " + dir + "/tap.json --data-dir " + dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("replay events[0]: frame 5: no UI element named \"NextLevelButton\" shows"),
              std::string::npos)
        << r.err;
}

// An installed or moved binary finds its data beside itself, from any working
// directory, with nothing compiled in pointing at the source tree.
TEST(CommandLine, MovedAndInstalledBinariesFindTheirData) {
    namespace fs = std::filesystem;
    // Builds two layouts: the data directory next to the binary, and an install prefix with the
    // binary in bin and the data in share/longreach/data.
    std::string root = testing_support::MakeTempDir("cli-moved");
    fs::create_directories(root + "/moved");
    fs::copy_file(LONGREACH_TEST_BINARY, root + "/moved/longreach");
    fs::copy(std::string(LONGREACH_SOURCE_DATA_DIR), root + "/moved/data", fs::copy_options::recursive);
    fs::create_directories(root + "/prefix/bin");
    fs::create_directories(root + "/prefix/share/longreach");
    fs::copy_file(LONGREACH_TEST_BINARY, root + "/prefix/bin/longreach");
    fs::copy(std::string(LONGREACH_SOURCE_DATA_DIR), root + "/prefix/share/longreach/data",
             fs::copy_options::recursive);
    for (std::string binary : {root + "/moved/longreach", root + "/prefix/bin/longreach"}) {
        std::string dir = testing_support::MakeTempDir("cli-moved-data");
        // Starting from the root directory with LONGREACH_ASSET_DIR unset means that neither the
        // working directory nor the environment can lead to the data.
        std::string cmd = "cd / && env -u LONGREACH_ASSET_DIR " + binary +
                          " --headless --frames 5 --chapter 0" + " --data-dir " + dir + " --report " + dir +
                          "/r.json 2>" + dir + "/err.txt";
        // The whole status is compared with zero, so a run ended by a signal fails here too.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << binary;
        std::ifstream in(dir + "/r.json");
        EXPECT_EQ(nlohmann::json::parse(in)["levelText"], "LEVEL 1") << binary;
    }
}

// A scripted run's own data directory goes when the run ends, even when it
// ends while the sounds are still being made and cached in it.
TEST(CommandLine, ScriptedRunsLeaveNoScratchDirectory) {
    namespace fs = std::filesystem;
    // Set as TMPDIR for the binary alone, so whatever the runs leave behind is all that can appear
    // in it. The error files of RunBinary go to the test's own temporary directory.
    std::string tmp = testing_support::MakeTempDir("cli-scratch");
    // How far the sounds have got when a one-frame run ends can differ, so three runs give a
    // leftover more chances to show.
    for (int i = 0; i < 3; ++i) {
        Result r = RunBinary("--headless --frames 1", "env -u LONGREACH_SOUND_CACHE TMPDIR=" + tmp);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp)) left.push_back(e.path().filename().string());
    // The message is built only on failure, when the list has at least one entry, so front is not
    // called on an empty list.
    EXPECT_TRUE(left.empty()) << left.size() << " left, first " << left.front();
}

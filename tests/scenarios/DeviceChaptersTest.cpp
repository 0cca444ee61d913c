// The chapters of beams, switch buttons, goal devices and hints, each won and
// lost by its recorded input, played by the game binary itself (headless,
// with a report of the end state).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "TestSupport.h"

namespace {

// Each parameter is a replay's file stem, which the test turns into a shell command for a separate
// process. That process shares no state with the test: the replay file goes in, and the exit
// status and a JSON report in a temporary directory come back. The report gives the verdict, so a
// new case needs no expected result here.
class DeviceChapterReplay : public testing_support::EngineTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(DeviceChapterReplay, MeetsItsExpectationThroughTheBinary) {
    const std::string name = GetParam();
    const std::string dir = testing_support::MakeTempDir("devreplay-" + name);
    const std::string report = dir + "/report.json";
    const std::string replay = std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/" + name + ".json";
    const std::string cmd = std::string(LONGREACH_TEST_BINARY) + " --headless --data-dir " + dir +
                            " --replay " + replay + " --report " + report + " >/dev/null 2>" + dir +
                            "/stderr.txt";
    // A nonzero status stops the test here, before the report is read, and leaves the directory
    // with stderr.txt in place.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    ASSERT_TRUE(in) << "no report";
    nlohmann::json r = nlohmann::json::parse(in);
    // A report without expectMet counts as a failure, because the default is false.
    EXPECT_TRUE(r.value("expectMet", false))
        << name << " expected " << r.value("expect", std::string("?"))
        << ": complete=" << r["isLevelComplete"] << " restart=" << r["isRestartLevel"] << " after "
        << r["frames"] << " frames";
    std::filesystem::remove_all(dir);
}

// The stem also becomes the test name's suffix, so it must be unique and hold only letters, digits
// and underscores: key1_win reads replays/key1_win.json and ends its test's name.
INSTANTIATE_TEST_SUITE_P(Chapters, DeviceChapterReplay,
                         ::testing::Values("beams1_win", "beams1_fail", "beams2_win", "beams2_fail",
                                           "scan1_win", "scan1_early", "scan2_win", "scan2_win_red_first",
                                           "tivi1_win", "key1_win", "key1_locked", "key1_fail", "shock1_win",
                                           "shock1_red_hand", "beams3_win", "beams3_fail", "key2_win",
                                           "key2_fail", "tivi2_win", "tivi2_fail", "door1_win", "door1_fail",
                                           "shock2_win", "shock2_blue_hand", "door2_win", "door2_fail"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

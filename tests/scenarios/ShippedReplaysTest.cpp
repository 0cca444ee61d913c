// Every shipped chapter replay (data/replays/*.json: each chapter won, lost or
// left in play by its recorded input), one case each, played by the game
// binary itself (headless, with a report of the end state).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// Turns each JSON file in the replays folder into a test case of its own and runs the game binary
// on it as a child process, with a temp directory as its data dir. The verdict comes from the
// report the binary writes there, so this process only builds the command line, waits for the exit
// code and reads the result.
class ShippedReplay : public testing_support::EngineTest,
                      public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedReplay, MeetsItsExpectationThroughTheBinary) {
    const std::string name = GetParam();
    const std::string dir = testing_support::MakeTempDir("replay-" + name);
    const std::string report = dir + "/report.json";
    const std::string replay = std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/" + name + ".json";
    const std::string cmd = std::string(LONGREACH_TEST_BINARY) + " --headless --data-dir " + dir +
                            " --replay " + replay + " --report " + report + " >/dev/null 2>" + dir +
                            "/stderr.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    ASSERT_TRUE(in) << "no report";
    nlohmann::json r = nlohmann::json::parse(in);
    // A report without an expectMet entry counts as a failure, because the default is false.
    EXPECT_TRUE(r.value("expectMet", false))
        << name << " expected " << r.value("expect", std::string("?"))
        << ": complete=" << r["isLevelComplete"] << " restart=" << r["isRestartLevel"] << " after "
        << r["frames"] << " frames";
    // A failed ASSERT above returns before this line, so the directory with stderr.txt then stays
    // behind to be read.
    std::filesystem::remove_all(dir);
}

std::vector<std::string> ShippedReplays() {
    std::vector<std::string> names;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory iteration has no fixed order; sorting keeps the case order the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedReplay, ::testing::ValuesIn(ShippedReplays()),
                         [](const auto& info) { return info.param; });

}  // namespace

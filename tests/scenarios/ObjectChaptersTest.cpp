// The chapters of pins, the monster and the mechanical hazards, each won and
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

class ObjectChapterReplay : public testing_support::EngineTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(ObjectChapterReplay, MeetsItsExpectationThroughTheBinary) {
    const std::string name = GetParam();
    const std::string dir = testing_support::MakeTempDir("objreplay-" + name);
    const std::string report = dir + "/report.json";
    const std::string replay = std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/" + name + ".json";
    const std::string cmd = std::string(LONGREACH_TEST_BINARY) + " --headless --data-dir " + dir +
                            " --replay " + replay + " --report " + report + " >/dev/null 2>" + dir +
                            "/stderr.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    ASSERT_TRUE(in) << "no report";
    nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_TRUE(r.value("expectMet", false))
        << name << " expected " << r.value("expect", std::string("?"))
        << ": complete=" << r["isLevelComplete"] << " restart=" << r["isRestartLevel"] << " after "
        << r["frames"] << " frames";
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Chapters, ObjectChapterReplay,
                         ::testing::Values("chapter09_win", "chapter09_fail", "chapter10_win",
                                           "chapter10_fail"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

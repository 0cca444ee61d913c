// Every shipped chapter replay (data/replays/*.json: each chapter won, lost or
// left in play by its recorded input), one case each, played by the game
// binary itself (headless, with a report of the end state).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ShippedChapters.h"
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

nlohmann::json ReadData(const std::string& relative) {
    std::ifstream in(std::string(LONGREACH_SOURCE_DATA_DIR) + "/" + relative);
    if (!in) throw std::runtime_error("cannot read data/" + relative);
    return nlohmann::json::parse(in);
}

// The component types and templates a chapter holds, through the templates it instances.
void Contents(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (auto t = j.find("type"); t != j.end() && t->is_string()) out.insert(t->get<std::string>());
        if (auto t = j.find("template"); t != j.end() && t->is_string()) {
            const std::string path = t->get<std::string>().substr(1);  // "#templates/saw"
            if (out.insert(path).second) Contents(ReadData(path + ".json"), out);
        }
    }
    if (j.is_structured())
        for (const auto& e : j) Contents(e, out);
}

// A replay names its chapter by the file it plays, and its own file name
// starts with that name: chapter09_fail.json plays chapters/chapter09.json.
TEST(ShippedReplayFiles, NameTheChapterTheirFileNameSays) {
    const std::vector<std::string> chapters = scenario::ShippedChapterNames();
    for (const std::string& name : ShippedReplays()) {
        const nlohmann::json r = ReadData("replays/" + name + ".json");
        if (!r.contains("chapter")) continue;  // the whole game from the splash
        ASSERT_TRUE(r["chapter"].is_string()) << name << ".json names its chapter by index, not by file";
        const std::string chapter = r["chapter"].get<std::string>();
        EXPECT_EQ(name.rfind(chapter + "_", 0), 0u) << name << ".json plays " << chapter;
        EXPECT_NE(std::find(chapters.begin(), chapters.end(), chapter), chapters.end())
            << name << ".json plays " << chapter << ", which the game scene does not list";
    }
}

// Every chapter of the game is won by its <chapter>_win replay (the hint's
// "Show me" plays it), and one that holds a hazard is lost by another.
TEST(ShippedReplayFiles, EveryChapterIsWonAndEveryHazardLost) {
    // (HideLaze is not among them: it only swaps a switched-off look or plays a set's noise.)
    const std::set<std::string> hazards = {
        "templates/saw",   "templates/mace",     "templates/thorns", "templates/poisonflame",
        "templates/bomb",  "templates/monster",  "templates/press",  "templates/shooter",
        "templates/stone", "templates/fireball", "ElectricShock",    "ElectricLine",
        "SawMoveControll", "StampingMachine",    "MaceControl",      "PoisonFlame",
        "EnemyShoot",      "FireMove",           "StoneFall"};
    std::map<std::string, std::set<std::string>> expects;  // chapter -> what its replays expect
    for (const std::string& name : ShippedReplays()) {
        const nlohmann::json r = ReadData("replays/" + name + ".json");
        if (r.contains("chapter") && r["chapter"].is_string())
            expects[r["chapter"].get<std::string>()].insert(r.value("expect", std::string()));
    }
    for (const std::string& chapter : scenario::ShippedChapterNames()) {
        EXPECT_TRUE(std::filesystem::exists(std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/" + chapter +
                                            "_win.json"))
            << chapter << " has no " << chapter << "_win.json";
        std::set<std::string> contents;
        Contents(ReadData("chapters/" + chapter + ".json"), contents);
        std::vector<std::string> held;
        std::set_intersection(contents.begin(), contents.end(), hazards.begin(), hazards.end(),
                              std::back_inserter(held));
        if (!held.empty()) {
            EXPECT_TRUE(expects[chapter].count("failed"))
                << chapter << " holds " << held.front() << " but no replay loses it";
        }
    }
}

}  // namespace

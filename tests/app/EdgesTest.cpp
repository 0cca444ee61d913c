// The game at its edges, through the binary: files that are not files, a
// name resolver that never answers, a save holding bytes that are not UTF-8,
// replays that must give the same events every time, and an update prompt
// answered before the splash ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "RunGame.h"
#include "TestSupport.h"
#include "economy/GameUtils.h"
#include "services/ConfigServer.h"

namespace fs = std::filesystem;

namespace {

using app_test::Result;
using app_test::RunGame;
using app_test::Slurp;

void WriteSettings(const std::string& dir, const nlohmann::json& settings) {
    std::ofstream(dir + "/settings.json") << settings.dump();
}

// events.jsonl without its clock: what happened, in order.
std::string EventsWithoutTime(const std::string& dir) {
    std::istringstream in(Slurp(dir + "/events.jsonl"));
    std::string out;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        j.erase("time");
        out += j.dump() + "\n";
    }
    return out;
}

}  // namespace

// A FIFO (or anything that blocks when opened) in place of a file the game
// reads or writes in its data directory is refused at once: the player's own
// files stop the start with a message, the others are passed over with a
// warning and the game plays.
TEST(Edges, AFifoInPlaceOfAPlayersFileNeverBlocks) {
    struct Case {
        const char* file;
        int code;
        const char* message;
    } cases[] = {
        {"player.quorlan", 1, "is not a regular file"},
        {"prefs.json", 1, "is not a regular file"},
        {"longreach.lock", 1, "is not a regular file"},
        {"settings.quorlan", 0, "settings.quorlan"},
        {"notifications.json", 0, "notifications.json"},
        {"settings.json", 0, "settings.json"},
        {"events.jsonl", 0, "events.jsonl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string dir = testing_support::MakeTempDir("edges-fifo");
        ASSERT_EQ(::mkfifo((dir + "/" + c.file).c_str(), 0644), 0);
        Result r = RunGame("--headless --frames 300 --data-dir " + dir);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Every name lookup hangs for a minute; the start-up probe's worker is stuck
// in it when the run ends, and the exit does not wait for it (bench/quit-time
// measures how long the quit takes).
TEST(Edges, TheExitNeverWaitsForAStalledResolver) {
    std::string dir = testing_support::MakeTempDir("edges-dns");
    WriteSettings(dir, {{"network", {{"probeUrl", "http://probe.longreach.invalid/generate_204"}}}});
    Result r = RunGame("--headless --frames 10 --data-dir " + dir,
                       std::string("LD_PRELOAD=") + LONGREACH_STALLED_RESOLVER +
                           " STALLED_RESOLVER_SECONDS=60 ASAN_OPTIONS=verify_asan_link_order=0");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_LT(r.seconds, 30.0) << "the run waited for the resolver";
}

// The service delays of a scripted run (the analytics dependency check, ad
// loads, the probe and the configuration answer) run on the game clock: the
// same whole-game replay logs the same events in the same order every time.
TEST(Edges, AWholeGameReplayGivesTheSameEventsEveryTime) {
    const std::string replay = std::string(LONGREACH_SOURCE_DATA_DIR) + "/replays/game/win_next.json";
    std::string first;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        std::string dir = testing_support::MakeTempDir("edges-replay");
        Result r = RunGame("--headless --replay " + replay + " --data-dir " + dir);
        ASSERT_EQ(r.code, 0) << r.err;
        std::string events = EventsWithoutTime(dir);
        EXPECT_NE(events.find("Level_Finished_"), std::string::npos) << events;
        if (run == 0)
            first = events;
        else
            EXPECT_EQ(events, first);
    }
}

// The configuration service answers at once with a newer version: the
// update prompt opens during the splash and is still up on the home screen.
TEST(Edges, AnUpdatePromptAnsweredDuringTheSplashStaysUp) {
    testing_support::ConfigServer server;
    server.versionCode = 99;
    std::string dir = testing_support::MakeTempDir("edges-update");
    WriteSettings(dir, {{"quorlan", {{"basePath", server.Url("/api")}}},
                        {"network", {{"probeUrl", server.Url("/generate_204")}}}});
    Result r = RunGame("--headless --frames 900 --data-dir " + dir + " --report " + dir + "/r.json");
    ASSERT_EQ(r.code, 0) << r.err;
    auto report = nlohmann::json::parse(Slurp(dir + "/r.json"));
    EXPECT_EQ(report["screen"], "home");
    EXPECT_EQ(report["dialogs"], nlohmann::json::array({"UPDATE"})) << report.dump();
    EXPECT_EQ(server.Posts(), 1);
}

// A skin id that is not UTF-8 (a damaged or foreign save) is shown as U+FFFD
// in the report and the event log, never a crash.
TEST(Edges, ASaveWithBytesThatAreNotUtf8IsReported) {
    std::string dir = testing_support::MakeTempDir("edges-utf8");
    UserData u;
    u.SkinInUse = "\xff\xfe skin";
    std::ofstream(dir + "/player.quorlan", std::ios::binary) << Quorlan::GameUtils::SerializePlayerData(u);
    Result r = RunGame("--headless --frames 60 --data-dir " + dir + " --report " + dir + "/r.json");
    ASSERT_EQ(r.code, 0) << r.err;
    auto report = nlohmann::json::parse(Slurp(dir + "/r.json"));
    EXPECT_EQ(report["skinInUse"], "\xEF\xBF\xBD\xEF\xBF\xBD skin");
}

// Settings that would lift a cap or a time limit, or are out of range, stop
// the start naming the key.
TEST(Edges, SettingsOutOfRangeStopTheStartNamingTheKey) {
    struct Case {
        nlohmann::json settings;
        const char* key;
    } cases[] = {
        {{{"quorlan", {{"maxAnswerBytes", -1}}}}, "quorlan.maxAnswerBytes"},
        {{{"quorlan", {{"requestTimeoutMs", 0}}}}, "quorlan.requestTimeoutMs"},
        {{{"analytics", {{"dependencyCheckSeconds", 1e300}}}}, "analytics.dependencyCheckSeconds"},
        {{{"ads", {{"interstitial", {{"fillRate", 2}}}}}}, "ads.interstitial.fillRate"},
        {{{"ads", {{"seed", "one"}}}}, "ads.seed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::string dir = testing_support::MakeTempDir("edges-settings");
        WriteSettings(dir, c.settings);
        Result r = RunGame("--headless --frames 3 --data-dir " + dir);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(std::string("bad settings: settings.json: ") + c.key), std::string::npos)
            << r.err;
    }
}

// Temp files of saves a kill cut short, of any of the game's files, are
// swept at the next start; the player's files themselves stay.
TEST(Edges, StaleTempFilesOfEveryKindGoAtStart) {
    std::string dir = testing_support::MakeTempDir("edges-temps");
    fs::create_directories(dir + "/cache/sounds");
    const char* stale[] = {".notifications.json.tmp4242-0", ".player.quorlan.tmp17-3", ".prefs.json.tmp9-12",
                           "cache/sounds/.UIClick.clip.tmp55-0"};
    for (const char* f : stale) std::ofstream(dir + "/" + f) << "half";
    std::ofstream(dir + "/notes.tmp") << "not ours";
    Result r = RunGame("--headless --frames 3 --data-dir " + dir);
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* f : stale) EXPECT_FALSE(fs::exists(dir + "/" + f)) << f;
    EXPECT_TRUE(fs::exists(dir + "/notes.tmp"));
}

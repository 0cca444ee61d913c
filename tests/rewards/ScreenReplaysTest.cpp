// The reward screens played through the binary by recorded taps, checked in
// the report and in the save file the run leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../TestSupport.h"
#include "economy/GameUtils.h"
#include "platform/Files.h"

namespace {

nlohmann::json PlayReplay(const std::string& replay, const std::string& dir, const std::string& extra = "") {
    std::string cmd = std::string(LONGREACH_TEST_BINARY) + " --headless --replay " +
                      LONGREACH_SOURCE_DATA_DIR + "/replays/screens/" + replay + ".json --data-dir " + dir +
                      " --report " + dir + "/r.json " + extra + " >/dev/null 2>" + dir + "/err.txt";
    int status = std::system(cmd.c_str());
    std::ifstream err(dir + "/err.txt");
    std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_EQ(WEXITSTATUS(status), 0) << replay << ": " << text;
    std::ifstream in(dir + "/r.json");
    return nlohmann::json::parse(in, nullptr, false);
}

UserData SavedIn(const std::string& dir) {
    auto bytes = platform::Files::ReadAll(dir + "/player.quorlan");
    if (!bytes) {
        ADD_FAILURE() << "no save file in " << dir;
        return UserData();
    }
    return Quorlan::GameUtils::DeserializeUserData(*bytes);
}

// Home, the shop, the free skin by a watched reward ad, then the first skin
// equipped again and the shop closed.
TEST(ScreenReplays, ShopAdSkinThenEquipBack) {
    std::string dir = testing_support::MakeTempDir("replay-shop");
    nlohmann::json r = PlayReplay("shop_ad_skin_equip", dir, "--frames 2660");
    EXPECT_EQ(r["screen"], "home");
    EXPECT_EQ(r["skinInUse"], "1");
    EXPECT_EQ(r["unlockSkins"], (nlohmann::json{"1", "4"}));
    EXPECT_EQ(r["shopCells"]["4"], "USE");
    EXPECT_EQ(r["shopCells"]["1"], "ACTIVE");
    EXPECT_EQ(r["money"], 0);
    UserData saved = SavedIn(dir);
    EXPECT_EQ(saved.SkinInUse, "1");
    EXPECT_TRUE(saved.HasSkin("4"));
}

// The wheel from the home screen with the clock fixed: the free spin, a press
// while the prize is shown, OK tapped twice; then a second run on the same
// data directory an hour later still waits for the next free spin.
TEST(ScreenReplays, DailySpinPaysOnceAndTheTimerSurvivesARestart) {
    std::string dir = testing_support::MakeTempDir("replay-spin");
    nlohmann::json r = PlayReplay("daily_spin_collect", dir, "--frames 1660 --now \"2026-03-05 10:30\"");
    EXPECT_EQ(r["screen"], "dailySpin");
    const nlohmann::json& d = r["dailySpin"];
    EXPECT_EQ(d["canSpin"], false);
    EXPECT_EQ(d["spinning"], false);
    EXPECT_EQ(d["prizeWaiting"], false) << "collected";
    ASSERT_TRUE(d["result"].is_number());
    const int prize = d["result"];
    const int paid = prize >= 10 ? prize : 0;
    if (prize != 2) {  // a skin slot pays by its popup instead
        EXPECT_EQ(r["money"], paid);
        EXPECT_EQ(SavedIn(dir).Money, paid);
    }
    // 18 seconds of the run have passed on the wheel's countdown.
    EXPECT_GT(d["secondsLeft"], 8 * 3600 - 30);

    nlohmann::json later = PlayReplay("daily_spin_collect", dir, "--frames 320 --now \"2026-03-05 11:30\"");
    EXPECT_EQ(later["dailySpin"]["canSpin"], false);
    EXPECT_LE(later["dailySpin"]["secondsLeft"], 7 * 3600);
    EXPECT_GT(later["dailySpin"]["secondsLeft"], 7 * 3600 - 10);
    EXPECT_EQ(later["dailySpin"]["icon"].get<std::string>().rfind("6h 59m ", 0), 0u) << later["dailySpin"];
    nlohmann::json next = PlayReplay("daily_spin_collect", dir, "--frames 320 --now \"2026-03-05 18:30\"");
    EXPECT_EQ(next["dailySpin"]["canSpin"], true);
    EXPECT_EQ(next["dailySpin"]["icon"], "DAILY SPIN");
}

}  // namespace

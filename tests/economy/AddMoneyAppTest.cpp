/*
 * Runs the whole app headless twice on one temporary data folder, adding and then taking away
 * money, and reads the result back from the save file and the JSON report. The second run depends
 * on the record left by the first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "../TestSupport.h"
#include "app/App.h"
#include "economy/GameUtils.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

TEST(AddMoneyApp, EachRunCreditsItsAmountToTheSaveFile) {
    platform::LogCapture quiet;  // the runs log as the game does
    const std::string oldDir = platform::Files::DataDir();
    const std::string dir = testing_support::MakeTempDir("add-money-app");
    platform::Prefs::Reset();
    app::Options o;
    o.headless = true;
    o.frames = 200;  // through the splash (which loads the record) to the home screen
    o.dataDir = dir;
    o.reportFile = dir + "/report.json";

    // Returns -1 when there is no save file, so a missing file also fails the comparison.
    auto savedMoney = [&] {
        auto bytes = platform::Files::ReadAll(dir + Quorlan::GameUtils::PLAYER_DATA);
        EXPECT_TRUE(bytes.has_value());
        return bytes ? Quorlan::GameUtils::DeserializeUserData(*bytes).Money : -1;
    };
    o.addMoney = 250;
    ASSERT_EQ(app::Run(o), 0);
    EXPECT_EQ(savedMoney(), 250);
    // The amount is added to the saved balance: 250 - 40 = 210.
    o.addMoney = -40;
    ASSERT_EQ(app::Run(o), 0);
    EXPECT_EQ(savedMoney(), 210);

    auto report = nlohmann::json::parse(*platform::Files::ReadAll(o.reportFile));
    EXPECT_EQ(report["money"], 210);
    EXPECT_EQ(report["skinInUse"], "1");
    EXPECT_EQ(report["unlockSkins"], nlohmann::json::array({"1"}));
    EXPECT_EQ(report["buyableSkins"], nlohmann::json::array({""}));
    EXPECT_EQ(report["currentUnlockProgress"], 0.0);
    EXPECT_EQ(report["coinInLevel"], 0);

    // The old folder is set again before the temporary one is deleted, so nothing later writes
    // there.
    platform::Files::SetDataDir(oldDir);
    platform::Prefs::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace

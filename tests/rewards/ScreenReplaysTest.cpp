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
    nlohmann::json r = PlayReplay("shop_ad_skin_equip", dir, "--frames 2300");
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

}  // namespace

// The player is told when a file of their progress could not be fully read:
// a save with an unknown or a missing member still loads as far as it goes,
// with the file as it was kept aside; a damaged save or preferences file is
// moved aside; each raises the notice, which shows over the game's screens
// once the opening story is over and closes with its OK button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../economy/EconomyTestSupport.h"
#include "characters/Stories.h"
#include "economy/GameUtils.h"
#include "platform/Files.h"
#include "platform/ProgressNotice.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"
#include "ui/ProgressNoticePanel.h"

namespace fs = std::filesystem;
using Quorlan::GameUtils;
using QuorlanCustom::GameUtilsCustom;

namespace {

class ProgressNoticeTest : public testing_support::EngineTest {
  protected:
    // A save of `money` coins with its member name `from` spelt `to` (a
    // damaged byte: same length, so the record still parses).
    std::string SaveWithMember(const std::string& from, const std::string& to, int money = 4321) {
        UserData u;
        u.Money = money;
        u.SkinInUse = "3";
        u.UnlockSkins = std::vector<std::optional<std::string>>{"1", "3"};
        std::string bytes = GameUtils::SerializePlayerData(u);
        if (from != to) {
            const size_t at = bytes.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            bytes.replace(at, from.size(), to);
        }
        std::ofstream(GameUtils::PlayerDataPath(), std::ios::binary) << bytes;
        return bytes;
    }
    std::optional<std::string> Read(const std::string& path) { return platform::Files::ReadAll(path); }
};

TEST_F(ProgressNoticeTest, ASaveWithAnUnknownOrMissingMemberLoadsKeepsACopyAndTellsThePlayer) {
    struct Case {
        const char* what;
        std::string from, to;
        int money;
        const char* skin;
    } cases[] = {
        {"Money read as Loney", "Money", "Loney", 0, "3"},
        {"SkinInUse read as SkinInUsf", "SkinInUse", "SkinInUsf", 4321, ""},
        {"an inherited member damaged", "_highTravel", "_highTravem", 4321, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ProgressNotice::Clear();
        fs::remove(GameUtils::PlayerDataPath() + ".bad");
        const std::string bytes = SaveWithMember(c.from, c.to);
        const UserData u = GameUtilsCustom::LoadPlayerData();
        EXPECT_EQ(u.Money, c.money) << "a missing member reads as zero, as it always did";
        EXPECT_EQ(u.SkinInUse, c.skin);
        EXPECT_EQ(Read(GameUtils::PlayerDataPath() + ".bad"), bytes) << "the file as it was is kept";
        EXPECT_EQ(Read(GameUtils::PlayerDataPath()), bytes) << "the save itself stays until the next save";
        ASSERT_TRUE(platform::ProgressNotice::Pending());
        EXPECT_TRUE(Logs().ContainsSubstring("was not fully read (unknown member " + c.to +
                                             "; missing member " + c.from));
    }
    // A whole save raises nothing.
    platform::ProgressNotice::Clear();
    SaveWithMember("Money", "Money");
    EXPECT_EQ(GameUtilsCustom::LoadPlayerData().Money, 4321);
    EXPECT_FALSE(platform::ProgressNotice::Pending());
}

TEST_F(ProgressNoticeTest, DamagedFilesMovedAsideTellThePlayerToo) {
    std::ofstream(GameUtils::PlayerDataPath(), std::ios::binary) << "not a save at all";
    EXPECT_EQ(GameUtilsCustom::LoadPlayerData().Money, 0);
    EXPECT_TRUE(fs::exists(GameUtils::PlayerDataPath() + ".bad"));
    EXPECT_EQ(platform::ProgressNotice::Copies().size(), 1u);

    for (const char* prefs : {"{not json", R"({"int": {"Current Level": "four"}})"}) {
        SCOPED_TRACE(prefs);
        platform::ProgressNotice::Clear();
        std::ofstream(platform::Prefs::FilePath()) << prefs;
        platform::Prefs::Load();
        EXPECT_TRUE(platform::ProgressNotice::Pending());
        ASSERT_EQ(platform::ProgressNotice::Copies().size(), 1u);
        EXPECT_NE(platform::ProgressNotice::Copies()[0].find("prefs.json.bad"), std::string::npos);
    }
    platform::ProgressNotice::Clear();
    std::ofstream(platform::Prefs::FilePath()) << R"({"int": {"Current Level": 4}})";
    platform::Prefs::Load();
    EXPECT_FALSE(platform::ProgressNotice::Pending()) << "a sound file says nothing";
}

// In the game: the notice waits for the opening story, then shows over the
// home screen with the game's text until OK closes it.
TEST_F(ProgressNoticeTest, TheNoticeShowsInTheGameAfterTheStoryAndOkClosesIt) {
    SaveWithMember("Money", "Loney");
    platform::InstantiateAll(*platform::Template::Load("templates/persistent"));
    GameManager::Instance()->SetUserData(GameUtilsCustom::LoadPlayerData());
    platform::InstantiateAll(*platform::Template::Load("scenes/SampleScene"));
    auto* notice = scene().FindFirst<ProgressNoticePanel>(true);
    ASSERT_NE(notice, nullptr);
    Frames(60);
    ASSERT_NE(scene().FindFirst<OpenStory>(), nullptr);
    EXPECT_FALSE(notice->Showing()) << "the opening story first";
    Frames(60 * 15);
    ASSERT_TRUE(notice->Showing());
    EXPECT_EQ(notice->message->text, platform::ProgressNotice::kText);
    EXPECT_EQ(notice->message->text, "Your saved progress could not be fully read. A copy was kept.");
    notice->Close();
    Frames(30);
    EXPECT_FALSE(notice->Showing());
    EXPECT_FALSE(platform::ProgressNotice::Pending());
    Quorlan::GameUtils::WaitForPlayerData();
}

}  // namespace

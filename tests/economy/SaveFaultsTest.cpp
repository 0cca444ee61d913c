// The save file under faults: a file that cannot be read is never moved or
// overwritten, damaged files are kept aside under numbers, big files are
// refused unread, null strings survive, and a failed write is reported once
// with its reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "economy/GameUtils.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/nrbf/Nrbf.h"

namespace fs = std::filesystem;
using Quorlan::GameUtils;
using QuorlanCustom::GameUtilsCustom;

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(LONGREACH_FIXTURE_DIR) + "/nrbf/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SaveFaultTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        dir_ = testing_support::MakeTempDir(std::string("save-fault-") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        oldDir_ = platform::Files::DataDir();
        platform::Files::SetDataDir(dir_);
    }
    void TearDown() override {
        GameUtils::WaitForPlayerData();
        GameUtils::UnblockSaving();
        platform::Files::SetDataDir(oldDir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path() const { return GameUtils::PlayerDataPath(); }
    std::string dir_;
    std::string oldDir_;
};

}  // namespace

TEST_F(SaveFaultTest, AFileThatCannotBeReadIsNeitherMovedNorOverwritten) {
    // A directory in the file's place reads as an I/O error, like EIO or a
    // permission error would (root ignores permissions, so the test uses this).
    fs::create_directories(Path());
    std::ofstream(Path() + "/progress") << "the player's coins";
    EXPECT_NE(GameUtils::PlayerFileReadError(), std::nullopt);

    platform::LogCapture log;
    UserData u = GameUtilsCustom::LoadPlayerData();
    EXPECT_EQ(u, UserData());
    EXPECT_TRUE(log.ContainsSubstring("cannot be read"));
    EXPECT_TRUE(log.ContainsSubstring("playing without saving"));
    ASSERT_TRUE(GameUtils::SavingBlocked().has_value());

    u.Money = 500;
    GameUtils::SavePlayerData(u);
    GameUtils::SavePlayerData(u);
    EXPECT_EQ(log.Count("Saving failed: " + *GameUtils::SavingBlocked()), 1u);
    EXPECT_THROW(GameUtils::FlushPlayerData(), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(Path()));
    EXPECT_EQ(platform::Files::ReadAll(Path() + "/progress"), "the player's coins");
    EXPECT_FALSE(fs::exists(Path() + ".bad"));
}

TEST_F(SaveFaultTest, DamagedFilesAreKeptAsideUnderNumbersTheLastFive) {
    platform::LogCapture log;
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(platform::Files::WriteAtomic(Path(), "damaged " + std::to_string(i)));
        EXPECT_EQ(GameUtilsCustom::LoadPlayerData(), UserData());
        EXPECT_FALSE(fs::exists(Path()));
    }
    // The newest is .bad, the one before .bad.1, and so on; the two oldest are gone.
    EXPECT_EQ(platform::Files::ReadAll(Path() + ".bad"), "damaged 7");
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(platform::Files::ReadAll(Path() + ".bad." + std::to_string(n)),
                  "damaged " + std::to_string(7 - n));
    EXPECT_FALSE(fs::exists(Path() + ".bad.5"));
    EXPECT_TRUE(log.ContainsSubstring("moved it to " + Path() + ".bad,"));
    EXPECT_FALSE(GameUtils::SavingBlocked());
}

TEST_F(SaveFaultTest, AHugeFileIsRefusedUnreadAsAFormatError) {
    {
        // Sparse: 2 GB on paper, nothing on disk.
        std::ofstream(Path()) << "x";
        fs::resize_file(Path(), uint64_t{2} << 30);
    }
    platform::LogCapture log;
    EXPECT_EQ(GameUtilsCustom::LoadPlayerData(), UserData());
    EXPECT_TRUE(log.ContainsSubstring("it is too large"));
    EXPECT_EQ(fs::file_size(Path() + ".bad"), uint64_t{2} << 30);

    // Just within the limit is read (and rejected for its content, not its size).
    std::string big(platform::FileLimit::kPlayerFile, '\0');
    ASSERT_TRUE(platform::Files::WriteAtomic(Path(), big));
    EXPECT_EQ(platform::Files::Read(Path(), platform::FileLimit::kPlayerFile).status,
              platform::FileRead::Status::Ok);
    big.push_back('\0');
    ASSERT_TRUE(platform::Files::WriteAtomic(Path(), big));
    EXPECT_EQ(platform::Files::Read(Path(), platform::FileLimit::kPlayerFile).status,
              platform::FileRead::Status::TooLarge);
}

TEST(NullStrings, SurviveALoadAndASaveByteForByte) {
    const std::string theirs = Fixture("userdata-null-strings.bin");
    const std::string library = platform::nrbf::LibraryDisplayName("GameCode");
    UserData u = GameUtils::DeserializeUserData(theirs);
    EXPECT_EQ(u.SkinInUse, "");
    EXPECT_TRUE(u.IsNullString(Quorlan::PlayerData::kNullPlayerId, u._playerId));
    EXPECT_TRUE(u.IsNullString(Quorlan::PlayerData::kNullUserName, u.userName));
    EXPECT_TRUE(u.IsNullString(Quorlan::PlayerData::kNullSkinInUse, u.SkinInUse));
    EXPECT_EQ(GameUtils::SerializePlayerData(u, library), theirs);

    // A value the game gives a null field is written as that value.
    u.SkinInUse = "3";
    UserData back = GameUtils::DeserializeUserData(GameUtils::SerializePlayerData(u, library));
    EXPECT_EQ(back.SkinInUse, "3");
    EXPECT_FALSE(back.IsNullString(Quorlan::PlayerData::kNullSkinInUse, back.SkinInUse));
    EXPECT_TRUE(back.IsNullString(Quorlan::PlayerData::kNullPlayerId, back._playerId));

    // The empty strings of a fresh record stay empty strings, not nulls.
    EXPECT_EQ(GameUtils::SerializePlayerData(UserData(), library), Fixture("userdata-default.bin"));
}

TEST_F(SaveFaultTest, NullStringsSurviveTheGamesOwnLoadAndSave) {
    const std::string theirs = Fixture("userdata-null-strings.bin");
    ASSERT_TRUE(platform::Files::WriteAtomic(Path(), theirs));
    platform::LogCapture quiet;
    UserData u = GameUtilsCustom::LoadPlayerData();
    GameUtils::SavePlayerData(u);
    GameUtils::FlushPlayerData();
    UserData again = GameUtils::DeserializeUserData(*platform::Files::ReadAll(Path()));
    EXPECT_EQ(again, u);
    EXPECT_EQ(GameUtils::SerializePlayerData(again, platform::nrbf::LibraryDisplayName("GameCode")), theirs);
}

TEST_F(SaveFaultTest, AFailedWriteIsReportedOnceWithItsReason) {
    platform::LogCapture log;
    UserData u;
    GameUtils::SavePlayerData(u);
    GameUtils::FlushPlayerData();
    fs::remove_all(dir_);  // the data directory goes away under the game
    for (int i = 0; i < 3; ++i) {
        u.Money = i;
        GameUtils::SavePlayerData(u);
        GameUtils::WaitForPlayerData();
    }
    try {
        GameUtils::FlushPlayerData();
        FAIL() << "the save cannot have worked";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write " + Path()), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("unknown error"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find(".tmp"), std::string::npos)
            << "names the temp file: " << e.what();
    }
    size_t failures = 0;
    for (const auto& line : log.Lines()) failures += line.text.rfind("Saving failed", 0) == 0;
    EXPECT_EQ(failures, 1u);
    // Once the folder is back, the newest record is written.
    fs::create_directories(dir_);
    GameUtils::SavePlayerData(u);
    GameUtils::FlushPlayerData();
    EXPECT_EQ(GameUtils::DeserializeUserData(*platform::Files::ReadAll(Path())).Money, 2);
}

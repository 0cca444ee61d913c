/*
 * Checks the player record from its defaults through its byte format to the file on disk. Byte
 * fixtures pin the format: some are compared with what the serializer writes, others are read back
 * into records. The file tests run in a folder of their own and go through load, save and flush,
 * where the flush is what makes a background save certain to be on disk. The last test kills a
 * saving process at random moments and requires that the file left behind still loads.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "TestSupport.h"
#include "economy/GameUtils.h"
#include "economy/SaveWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/nrbf/Nrbf.h"

namespace fs = std::filesystem;
using Quorlan::GameUtils;
using QuorlanCustom::GameUtilsCustom;

namespace {

// Reads in binary mode so that no byte is translated. A missing fixture gives an empty string,
// which then shows up as a failed comparison or a format error.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(LONGREACH_FIXTURE_DIR) + "/nrbf/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The library name is part of the serialized bytes. Comparisons with fixtures pass this one,
// because the serializer's default names another library.
const std::string kFixtureLibrary = platform::nrbf::LibraryDisplayName("GameCode");

// A fresh data folder per test.
class SaveFileTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("longreach-save-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process id may have left files here, and a first-start test
        // needs an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        oldDir_ = platform::Files::DataDir();
        platform::Files::SetDataDir(dir_.string());
    }
    void TearDown() override {
        // Pending saves are finished while their folder still exists and before the data directory
        // changes back.
        GameUtils::FlushPlayerData();
        platform::Files::SetDataDir(oldDir_);
        fs::remove_all(dir_);
    }
    std::string Path() const { return GameUtils::PlayerDataPath(); }
    fs::path dir_;
    std::string oldDir_;
};

// The record stored in userdata-played.bin, field by field. A change here without the same change
// in the fixture breaks the reading and the round-trip tests.
UserData Played() {
    UserData u;
    u.Money = 12345;
    // AddItemToArray returns a new array and leaves its argument alone, so the result has to be
    // assigned. This gives "1", "3", "7".
    u.UnlockSkins = GameUtils::AddItemToArray(GameUtils::AddItemToArray(u.UnlockSkins, "3"), "7");
    u.BuyableSkins = GameUtils::AddItemToArray(u.BuyableSkins, "5");
    u.SkinInUse = "3";
    u.CurrentUnlockProgress = 60;
    u.LastProgressSkin = GameUtils::AddItemToArray(u.LastProgressSkin, "3");
    // UTF-8 bytes of a name with non-ASCII letters. The literal is split before "c" and "d"
    // because both are hex digits and would be read as part of the escape in front of them.
    u.userName =
        "\xC3\x9Cn\xC3\xAF"
        "c\xC3\xB8"
        "d\xC3\xA9 \xE2\x9C\x93";
    u._currentCoin = -5;
    u.isGuest = false;
    u._musicVolumeSettings = 0.25f;
    return u;
}

}  // namespace

TEST(UserDataRecord, FreshRecordAndQueries) {
    UserData u;
    EXPECT_EQ(u.Money, 0);
    EXPECT_EQ(*u.UnlockSkins, (std::vector<std::optional<std::string>>{"1"}));
    EXPECT_EQ(*u.BuyableSkins, (std::vector<std::optional<std::string>>{""}));
    EXPECT_EQ(u.SkinInUse, "1");
    EXPECT_EQ(u.CurrentUnlockProgress, 0.0f);
    EXPECT_TRUE(u.HasSkin("1"));
    EXPECT_TRUE(u.CanBuySkin(""));
    EXPECT_FALSE(u.CanBuySkin("1"));
    EXPECT_TRUE(u.HasShowProgressSkin("1"));
    EXPECT_EQ(u._playerId, "guest-01");
    EXPECT_EQ(*u._purchasedCharacterSkin, std::vector<int32_t>{1207});
    EXPECT_EQ(u.ToString(), "player id: guest-01\nPlayer current skin ID: 1207");

    // Builds the record without the usual defaults, so its arrays are missing rather than filled.
    UserData z{Quorlan::PlayerData::Zeroed{}};
    EXPECT_FALSE(z.HasSkin("1"));  // missing array: no match
    z.UnlockSkins = std::vector<std::optional<std::string>>{std::nullopt};
    // Fills in the missing arrays and leaves a present one as it is, even if that one holds
    // nothing but a null.
    z.CheckNullableObject();
    EXPECT_FALSE(z.CanBuySkin("") && z.HasSkin(""));  // a null element matches nothing
    EXPECT_EQ(z.UnlockSkins->size(), 1u);             // present array left alone
    EXPECT_EQ(*z.LastProgressSkin, (std::vector<std::optional<std::string>>{"1"}));
    EXPECT_EQ(*z.BuyableSkins, (std::vector<std::optional<std::string>>{""}));

    std::vector<std::string> one{"a"};
    auto two = GameUtils::AddItemToArray(one, "b");
    EXPECT_EQ(two, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(one.size(), 1u);
}

TEST(UserDataFile, FreshRecordIsTheReferenceFile) {
    // Compared byte for byte, so a change in field order, type or default value fails here.
    EXPECT_EQ(GameUtils::SerializePlayerData(UserData(), kFixtureLibrary), Fixture("userdata-default.bin"));
    EXPECT_EQ(GameUtils::SerializePlayerData(Quorlan::PlayerData(), kFixtureLibrary),
              Fixture("playerdata-only.bin"));
    EXPECT_EQ(GameUtils::SerializeSDKSettings(Quorlan::QuorGameConfig(), kFixtureLibrary),
              Fixture("settings-default.bin"));
    // Without a library argument the game's own name is written.
    std::string lib = GameUtils::SerializePlayerData(UserData());
    EXPECT_NE(lib.find("Longreach, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
              std::string::npos);
}

TEST(UserDataFile, ReadsFixturesIntoTheRecord) {
    UserData played = GameUtils::DeserializeUserData(Fixture("userdata-played.bin"));
    EXPECT_EQ(played, Played());

    UserData missing = GameUtils::DeserializeUserData(Fixture("alt-missing-members.bin"));
    EXPECT_EQ(missing.Money, 0);
    EXPECT_FALSE(missing.LastProgressSkin.has_value());
    // A member absent from the file is left at zero instead of the constructor's value, so old
    // files and fresh records can differ.
    EXPECT_FALSE(missing.isGuest);  // no constructor default
    EXPECT_EQ(missing.SkinInUse, "1");

    UserData nulls = GameUtils::DeserializeUserData(Fixture("userdata-null-arrays.bin"));
    // Null arrays stay missing at this level; filling them in is the job of the load that reads
    // the save file.
    EXPECT_FALSE(nulls.UnlockSkins || nulls.BuyableSkins || nulls.LastProgressSkin);

    UserData shared = GameUtils::DeserializeUserData(Fixture("userdata-shared-strings.bin"));
    EXPECT_EQ(*shared.BuyableSkins,
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "7", "5", std::nullopt}));
    // The list holds nulls and no empty string, and a null does not match "".
    EXPECT_FALSE(shared.CanBuySkin(""));

    // An unknown member is skipped, and on the next line a different library name is accepted:
    // neither makes a file unreadable.
    EXPECT_EQ(GameUtils::DeserializeUserData(Fixture("alt-extra-member.bin")), UserData());
    EXPECT_EQ(GameUtils::DeserializeUserData(Fixture("userdata-other-library.bin")), UserData());

    Quorlan::QuorGameConfig custom = GameUtils::DeserializeSDKSettings(Fixture("settings-custom.bin"));
    EXPECT_EQ(custom.notificationTitle, "Hello");
    EXPECT_EQ(custom.notificationDesc, "World");
    EXPECT_TRUE(custom.isInternetConnectionRequired);

    // A valid file of the base class is still refused, because the root object has to be a
    // UserData.
    EXPECT_THROW(GameUtils::DeserializeUserData(Fixture("playerdata-only.bin")), platform::nrbf::FormatError);
    EXPECT_THROW(GameUtils::DeserializeUserData(Fixture("userdata-truncated.bin")),
                 platform::nrbf::FormatError);
    EXPECT_THROW(GameUtils::DeserializeUserData(Fixture("settings-default.bin")),
                 platform::nrbf::FormatError);
}

TEST(UserDataFile, PlayedValuesRoundTrip) {
    // .NET wrote every string of this record as its own object; ours shares
    // equal strings, so the class record matches and the values read back equal.
    std::string ours = GameUtils::SerializePlayerData(Played(), kFixtureLibrary);
    std::string theirs = Fixture("userdata-played.bin");
    // 0x245 is 581 bytes, the stretch before the two ways of writing strings part.
    EXPECT_EQ(ours.substr(0, 0x245), theirs.substr(0, 0x245));
    EXPECT_LT(ours.size(), theirs.size());
    EXPECT_EQ(GameUtils::DeserializeUserData(ours), Played());

    UserData edge = GameUtils::DeserializeUserData(Fixture("userdata-edge.bin"));
    UserData back = GameUtils::DeserializeUserData(GameUtils::SerializePlayerData(edge));
    EXPECT_EQ(back, edge);
    // -0.0 and 0.0 compare equal, so the comparison above cannot see a lost sign.
    EXPECT_TRUE(std::signbit(back.CurrentUnlockProgress));
}

TEST_F(SaveFileTest, FirstStartThenSaveAndLoad) {
    platform::LogCapture log;
    UserData fresh = GameUtilsCustom::LoadPlayerData();
    EXPECT_TRUE(log.Contains("Saved file not found in " + Path() + " Generate Zero Data"));
    EXPECT_EQ(fresh, UserData());
    // Loading with no file returns defaults and does not create one; the first save does.
    EXPECT_FALSE(fs::exists(Path()));

    UserData u = Played();
    u.Money = 1;
    GameUtils::SavePlayerData(u);
    // Two saves in a row may be merged by the writer, so the test asks for the last value and not
    // for a number of writes.
    u.Money = 2;
    GameUtils::SavePlayerData(u);  // the last save wins
    GameUtils::FlushPlayerData();
    log.Clear();
    UserData loaded = GameUtilsCustom::LoadPlayerData();
    EXPECT_TRUE(log.Contains("Saved file found in " + Path()));
    EXPECT_EQ(loaded, u);

    auto sdk = GameUtils::LoadPlayerData();
    // This loader returns a pointer to the base record, but the object behind it is the full
    // UserData, so no fields are cut off.
    EXPECT_NE(dynamic_cast<UserData*>(sdk.get()), nullptr);
}

TEST_F(SaveFileTest, UnreadableFileIsMovedAside) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"truncated", Fixture("userdata-truncated.bin")},
                 {"not a UserData", Fixture("playerdata-only.bin")},
                 {"foreign", "{\"Money\": 5}"},
                 {"empty", ""}};
    // All four go the same way: defaults are returned, the bytes are kept as .bad and the original
    // path is free for the next save. An empty file counts as damaged, not as a first start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::Files::WriteAtomic(Path(), c.bytes));
        platform::LogCapture log;
        UserData u = GameUtilsCustom::LoadPlayerData();
        EXPECT_EQ(u, UserData());
        EXPECT_FALSE(fs::exists(Path()));
        EXPECT_EQ(platform::Files::ReadAll(Path() + ".bad"),
                  c.bytes);  // the newest bad file replaces the older
        EXPECT_TRUE(log.ContainsSubstring("cannot be loaded"));
        EXPECT_TRUE(log.ContainsSubstring("player.quorlan.bad"));
    }
    // A file without arrays loads, and the arrays are filled in.
    ASSERT_TRUE(platform::Files::WriteAtomic(Path(), Fixture("userdata-null-arrays.bin")));
    platform::LogCapture quiet;
    UserData filled = GameUtilsCustom::LoadPlayerData();
    // The file held null arrays, so these three matches come from the defaults the load put in.
    EXPECT_TRUE(filled.HasSkin("1") && filled.CanBuySkin("") && filled.HasShowProgressSkin("1"));
}

TEST_F(SaveFileTest, SdkSettings) {
    platform::LogCapture log;
    std::string oldAssets = platform::Files::AssetDir();
    // With neither a saved file nor an asset folder, the built-in defaults are the last resort.
    platform::Files::SetAssetDir(dir_.string() + "/no-assets");
    Quorlan::QuorGameConfig none = GameUtils::LoadSDKSettings();
    EXPECT_EQ(none, Quorlan::QuorGameConfig());
    EXPECT_TRUE(log.Contains("Saved file not found in " + GameUtils::SettingsPath() + " Generate Zero Data"));
    EXPECT_FALSE(log.ContainsSubstring("Static config"));
    // The real assets come back before the next load, which takes its title from there.
    platform::Files::SetAssetDir(oldAssets);

    log.Clear();
    Quorlan::QuorGameConfig fromAsset = GameUtils::LoadSDKSettings();
    EXPECT_EQ(fromAsset.notificationTitle, "We miss you, hero");
    EXPECT_TRUE(log.Contains("Static config: False"));

    Quorlan::QuorGameConfig custom;
    custom.notificationTitle = "Hello";
    custom.isInternetConnectionRequired = true;
    GameUtils::SaveSDKSettings(custom);
    // Once settings have been saved, they win over the asset that supplied the title before.
    EXPECT_EQ(GameUtils::LoadSDKSettings(), custom);
}

// Both writers: the background thread and the inline one of the browser build.
TEST_F(SaveFileTest, WriteFailureIsReportedNotFatal) {
    for (auto mode : {SaveWriter::Mode::Background, SaveWriter::Mode::Inline}) {
        SCOPED_TRACE(mode == SaveWriter::Mode::Inline ? "inline" : "background");
        // The first round creates this folder further down, so it has to go again before the
        // second writer is tried.
        fs::remove_all(dir_ / "missing-folder");
        SaveWriter w(dir_.string() + "/missing-folder/player.quorlan", mode);
        w.Submit("x");
        // False means the submitted bytes are still not on disk.
        EXPECT_FALSE(w.Flush());
        auto e = w.TakeError();
        ASSERT_TRUE(e.has_value());
        EXPECT_NE(e->find("missing-folder"), std::string::npos);
        fs::create_directories(dir_ / "missing-folder");
        // A writer that failed stays usable: the newer "y" is written and the older "x" never
        // appears.
        w.Submit("y");
        EXPECT_TRUE(w.Flush());
        EXPECT_EQ(platform::Files::ReadAll(w.Path()), "y");
    }
}

TEST_F(SaveFileTest, InlineWriterHasTheBytesOnDiskWhenSubmitReturns) {
    SaveWriter w(Path(), SaveWriter::Mode::Inline);
    for (std::string bytes : {"first", "second", "third"}) {
        w.Submit(bytes);
        EXPECT_EQ(platform::Files::ReadAll(Path()), bytes);
    }
    // Three submits make three writes; the inline writer merges nothing.
    EXPECT_EQ(w.WritesDone(), 3u);
    EXPECT_TRUE(w.Flush());
    // A failed write is kept and tried again by the flush once the folder is back.
    fs::path folder = dir_ / "gone";
    fs::create_directories(folder);
    SaveWriter lost((folder / "p.quorlan").string(), SaveWriter::Mode::Inline);
    // Removed after the writer was built, so the failure happens in the write itself.
    fs::remove_all(folder);
    lost.Submit("kept");
    // The error is there right after Submit, with no flush needed to bring it out.
    EXPECT_TRUE(lost.TakeError().has_value());
    fs::create_directories(folder);
    EXPECT_TRUE(lost.Flush());
    EXPECT_EQ(platform::Files::ReadAll(lost.Path()), "kept");
}

TEST_F(SaveFileTest, KilledWhileSavingLeavesALoadableFile) {
    // A fixed seed repeats the same delays from run to run, though the scheduler still varies
    // where a kill lands.
    std::mt19937 rng(12345);
    UserData base;
    // With a good file there from the start, "not found" can never be a valid result in the loop.
    ASSERT_TRUE(platform::Files::WriteAtomic(Path(), GameUtils::SerializePlayerData(base)));
    std::string path = Path();
    int roundsWithChildSaves = 0;
    for (int round = 0; round < 30; ++round) {
        // After a fork the child has just the calling thread. A writer thread of the parent would
        // not be running there, which is why the child makes its own writer.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only what was made after the fork is used here.
            SaveWriter w(path);
            UserData u;
            for (int i = 0;; ++i) {
                // The round is stored in the millions: round 12 with i = 34 gives 12000034, and
                // dividing by 1000000 gives 12 back.
                u.Money = round * 1000000 + i;
                u.UnlockSkins = GameUtils::AddItemToArray(u.UnlockSkins, std::to_string(i));
                // Cuts the list back to its first entry once it passes 50, so the records vary in
                // size but stay small.
                if (u.UnlockSkins->size() > 50) u.UnlockSkins->resize(1);
                w.Submit(GameUtils::SerializePlayerData(u));
                // A flush on every eighth save mixes finished writes with queued ones, so kills
                // can hit either state.
                if (i % 8 == 0) w.Flush();
            }
        }
        // Between 0.5 and 20 ms, short enough that some children die before their first save.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(500, 20000)(rng)));
        ::kill(child, SIGKILL);
        // The wait makes sure the child is gone before the file is read; nothing can write to it
        // after that.
        int status = 0;
        ::waitpid(child, &status, 0);
        platform::LogCapture log;
        UserData u = GameUtilsCustom::LoadPlayerData();
        ASSERT_FALSE(fs::exists(path + ".bad")) << "round " << round;
        ASSERT_TRUE(log.ContainsSubstring("Saved file found")) << "round " << round;
        // Zero is the starting file. An older round is fine too, because this child may have died
        // before finishing a write; a higher round would be corrupt data.
        EXPECT_TRUE(u.Money == 0 || u.Money / 1000000 <= round) << u.Money;
        if (u.Money != 0 && u.Money / 1000000 == round) ++roundsWithChildSaves;
        for (const auto& entry : fs::directory_iterator(dir_))  // interrupted temp files are swept
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    EXPECT_GT(roundsWithChildSaves, 0);  // the kills did land while saves were going on
}

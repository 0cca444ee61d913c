// The preferences store and the random source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/Clock.h"

using namespace platform;

// Checks the static preferences store through its file, prefs.json in the fixture's data
// directory, and then the seeded random source and the settable clock. The store's cases put a
// file, a directory or saved values in place, call Reset so that the next read comes from disk,
// and compare the getters, the captured log and the files left behind. A refused file is moved
// aside, while an unreadable path blocks saving, and the cases keep these two outcomes apart.
class PrefsTest : public testing_support::EngineTest {};

TEST_F(PrefsTest, ValuesSurviveSaveAndLoadWithTheirTypes) {
    EXPECT_EQ(Prefs::GetInt("Current Level", 7), 7);
    Prefs::SetInt("Current Level", 3);
    Prefs::SetFloat("Volume", 0.25f);
    Prefs::SetString("Name", "Ünï");
    ASSERT_TRUE(Prefs::Save());
    // Reset makes the store forget its values. Without it the getters could answer from memory and
    // the round trip would prove nothing about the file.
    Prefs::Reset();
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("Current Level"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("Name"), "Ünï");
    EXPECT_TRUE(Prefs::HasKey("Volume"));
    EXPECT_EQ(Prefs::GetInt("Volume", -1), -1);  // stored as a float
}

TEST_F(PrefsTest, UnreadableFileGivesEmptyStoreAndIsKeptAside) {
    std::ofstream(dataDir + "/prefs.json") << "{ not json";
    LogCapture cap;
    // No Load follows here: Reset and the first getter are enough to have the file read and moved
    // aside.
    Prefs::Reset();
    EXPECT_EQ(Prefs::GetInt("Current Level", 0), 0);
    EXPECT_TRUE(cap.ContainsSubstring("prefs.json.bad"));
    EXPECT_TRUE(Files::Exists(dataDir + "/prefs.json.bad"));
    // This save writes a fresh prefs.json, and the copy kept aside must still hold the old bytes
    // afterwards.
    Prefs::SetInt("Current Level", 1);
    Prefs::Save();
    EXPECT_EQ(*Files::ReadAll(dataDir + "/prefs.json.bad"), "{ not json");
}

TEST_F(PrefsTest, EntriesAreReadOneByOneAndABadOneIsSkippedByName) {
    // The numbers sit at the edges: 4294967297 is 2^32 + 1 and would wrap to 1, -2147483649 is one
    // below the smallest 32-bit int, and 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38.
    const std::string original = R"({
  "int": {"Current Level": "5", "Real Level": 3.0, "Open Story Played": 1, "Wrapped": 4294967297,
          "Low": -2147483649, "Half": 2.5},
  "float": {"Sound": 0.5, "Huge": 1e39, "Text": "loud"},
  "string": {"Name": 7, "Skin": "3"},
  "extra": {"x": 1},
  "CAN_SPIN": 1
})";
    std::ofstream(dataDir + "/prefs.json") << original;
    LogCapture cap;
    Prefs::Reset();
    Prefs::Load();
    EXPECT_FALSE(Prefs::HasKey("Current Level"));
    EXPECT_EQ(Prefs::GetInt("Real Level", -1), 3);  // 3.0 is the whole number 3
    EXPECT_EQ(Prefs::GetInt("Open Story Played"), 1);
    EXPECT_FALSE(Prefs::HasKey("Wrapped"))
        << "4294967297 must not wrap round to " << Prefs::GetInt("Wrapped");
    EXPECT_FALSE(Prefs::HasKey("Low"));
    EXPECT_FALSE(Prefs::HasKey("Half"));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sound"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("Huge"));
    EXPECT_FALSE(Prefs::HasKey("Text"));
    EXPECT_FALSE(Prefs::HasKey("Name"));
    EXPECT_EQ(Prefs::GetString("Skin"), "3");
    // The quotes are part of the search, so the entry itself must be named. The two unknown
    // top-level keys count as refused too.
    for (const char* key : {"\"Current Level\"", "\"Wrapped\"", "\"Low\"", "\"Half\"", "\"Huge\"", "\"Text\"",
                            "\"Name\"", "\"extra\"", "\"CAN_SPIN\""})
        EXPECT_TRUE(cap.ContainsSubstring(key)) << key;
    EXPECT_TRUE(cap.ContainsSubstring("32-bit range"));
    // The file as it was stays beside the store, which saves what it kept.
    EXPECT_EQ(Files::ReadAll(dataDir + "/prefs.json.bad"), original);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reset();
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("Real Level"), 3);
    EXPECT_EQ(Prefs::GetString("Skin"), "3");
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
    // A directory under the file's name gives a path that exists but cannot be read as a file. The
    // inner directory shows afterwards whether anything was replaced.
    std::filesystem::create_directories(dataDir + "/prefs.json/inside");
    EXPECT_NE(Prefs::FileReadError(), std::nullopt);
    LogCapture cap;
    Prefs::Reset();
    Prefs::Load();
    ASSERT_TRUE(Prefs::ReadError().has_value());
    Prefs::SetInt("Current Level", 4);
    std::string why;
    // After a failed read the store holds only the new value, so writing it out would lose
    // whatever is at that path.
    EXPECT_FALSE(Prefs::Save(&why));
    EXPECT_NE(why.find("not overwritten"), std::string::npos) << why;
    EXPECT_TRUE(std::filesystem::is_directory(dataDir + "/prefs.json/inside"));
    EXPECT_FALSE(Files::Exists(dataDir + "/prefs.json.bad"));
}

TEST_F(PrefsTest, AHugeOrBrokenFileIsMovedAsideUnderNumbers) {
    {
        // The stream is a temporary and closes at the end of its statement, so the file is
        // complete before it is stretched to 1 GiB.
        std::ofstream(dataDir + "/prefs.json") << "{}";
        std::filesystem::resize_file(dataDir + "/prefs.json", uint64_t{1} << 30);  // sparse
    }
    LogCapture cap;
    Prefs::Reset();
    Prefs::Load();
    EXPECT_TRUE(cap.ContainsSubstring("too large"));
    EXPECT_EQ(std::filesystem::file_size(dataDir + "/prefs.json.bad"), uint64_t{1} << 30);
    std::ofstream(dataDir + "/prefs.json") << "[1, 2]";
    Prefs::Reset();
    Prefs::Load();
    // The newest refused file takes the plain .bad name and the earlier one moves on to .bad.1,
    // which is why the 1 GiB size is now found there.
    EXPECT_EQ(Files::ReadAll(dataDir + "/prefs.json.bad"), "[1, 2]");
    EXPECT_EQ(std::filesystem::file_size(dataDir + "/prefs.json.bad.1"), uint64_t{1} << 30);
}

TEST_F(PrefsTest, TempFilesOfAKilledSaveAreSweptAtLoad) {
    Prefs::SetInt("Current Level", 2);
    ASSERT_TRUE(Prefs::Save());
    // The cut-off JSON stands for a write that never finished. Load must delete it and still read
    // the good prefs.json beside it.
    std::ofstream(dataDir + "/.prefs.json.tmp4242-0") << "{\"int\": {";
    Prefs::Reset();
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("Current Level"), 2);
    EXPECT_FALSE(Files::Exists(dataDir + "/.prefs.json.tmp4242-0"));
    EXPECT_TRUE(Files::Exists(dataDir + "/prefs.json"));
}

TEST(RandomTest, IntegerRangesExcludeTheMaximumFloatRangesIncludeIt) {
    Random::Seed(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 5);
        ASSERT_TRUE(v == 3 || v == 4);
        sawMin |= v == 3;
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_TRUE(f >= 0.0f && f <= 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range has no value below its maximum, so the minimum comes back.
    EXPECT_EQ(Random::Range(4, 4), 4);
    Random::Seed(9);
    int a = Random::Range(0, 1000);
    Random::Seed(9);
    EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST(ClockTest, SetFrozenAndAdvanced) {
    Clock::SetLocal({2026, 12, 23, 10, 29, 50});
    EXPECT_EQ(Clock::LocalNow().minute, 29);
    // 10:29:50 plus 15 seconds carries into the minute and gives 10:30:05.
    Clock::Advance(std::chrono::seconds(15));
    LocalDateTime t = Clock::LocalNow();
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 5);
    // The clock is static, so without this the frozen time would outlast the test.
    Clock::Release();
    EXPECT_GT(Clock::LocalNow().year, 2000);
}

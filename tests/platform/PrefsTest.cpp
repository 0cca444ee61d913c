// The preferences store and the random source.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/Clock.h"

using namespace platform;

class PrefsTest : public testing_support::EngineTest {};

TEST_F(PrefsTest, ValuesSurviveSaveAndLoadWithTheirTypes) {
    EXPECT_EQ(Prefs::GetInt("Current Level", 7), 7);
    Prefs::SetInt("Current Level", 3);
    Prefs::SetFloat("Volume", 0.25f);
    Prefs::SetString("Name", "Ünï");
    ASSERT_TRUE(Prefs::Save());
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
    Prefs::Reset();
    EXPECT_EQ(Prefs::GetInt("Current Level", 0), 0);
    EXPECT_TRUE(cap.ContainsSubstring("prefs.json.bad"));
    EXPECT_TRUE(Files::Exists(dataDir + "/prefs.json.bad"));
    Prefs::SetInt("Current Level", 1);
    Prefs::Save();
    EXPECT_EQ(*Files::ReadAll(dataDir + "/prefs.json.bad"), "{ not json");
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
    EXPECT_EQ(Random::Range(4, 4), 4);
    Random::Seed(9);
    int a = Random::Range(0, 1000);
    Random::Seed(9);
    EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST(ClockTest, SetFrozenAndAdvanced) {
    Clock::SetLocal({2026, 12, 23, 10, 29, 50});
    EXPECT_EQ(Clock::LocalNow().minute, 29);
    Clock::Advance(std::chrono::seconds(15));
    LocalDateTime t = Clock::LocalNow();
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 5);
    Clock::Release();
    EXPECT_GT(Clock::LocalNow().year, 2000);
}

// The campaign's worlds (data/campaign.json): the shipped file agrees with the
// game scene's chapter list, and a bad file names itself and the field.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Campaign.h"
#include "platform/JsonReader.h"
#include "scenarios/JourneyPlay.h"

namespace {

// The two lists are compared as a whole, so a missing, extra or reordered chapter fails.
TEST(Campaign, TheShippedWorldsHoldTheGameScenesChaptersInItsOrder) {
    const core::Campaign c = core::Campaign::Load();
    EXPECT_EQ(c.Chapters(), scenario::ShippedChapterNames());
    for (const auto& w : c.worlds) {
        EXPECT_FALSE(w.name.empty());
        EXPECT_FALSE(w.look.empty()) << w.name;
    }
    // This has to stop the test, because calling back() on an empty list is undefined.
    ASSERT_FALSE(c.worlds.empty());
    // The last chapter must map to the last world's index, counted from 0. An unknown name gives
    // -1, so callers have to check the result before using it as an index.
    EXPECT_EQ(c.WorldOf(c.worlds.back().chapters.back()), static_cast<int>(c.worlds.size()) - 1);
    EXPECT_EQ(c.WorldOf("no such chapter"), -1);
}

// Each row holds a label, the JSON text to parse and a piece of text that the error message must
// contain.
class BadCampaign : public ::testing::TestWithParam<testing_support::BadText> {};

// Only a DataError is caught. Any other exception type leaves the body and is reported by the test
// framework as a failure.
TEST_P(BadCampaign, FailsNamingTheFileAndTheField) {
    const auto& row = GetParam();
    try {
        core::Campaign::Parse(platform::JsonReader::Parse(row.text, "campaign.json"), "campaign.json");
        FAIL() << "read without an error";
    } catch (const platform::DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("campaign.json"), std::string::npos) << what;
        EXPECT_NE(what.find(row.problem), std::string::npos) << what;
    }
}

// Each row breaks one thing and keeps the rest valid, so the message can only be about that field.
// The repeated chapter sits in two different worlds, which shows that a name must be unique across
// the whole campaign and not just within its world.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadCampaign,
    ::testing::Values(
        testing_support::BadText{"no worlds", R"({})", "worlds"},
        testing_support::BadText{"empty worlds", R"({"worlds": []})", "worlds"},
        testing_support::BadText{"world without a name", R"({"worlds": [{"look": "a", "chapters": ["c1"]}]})",
                                 "name"},
        testing_support::BadText{"world without a look", R"({"worlds": [{"name": "A", "chapters": ["c1"]}]})",
                                 "look"},
        testing_support::BadText{"chapter not a name",
                                 R"({"worlds": [{"name": "A", "look": "a", "chapters": [3]}]})",
                                 "chapters[0]"},
        testing_support::BadText{"chapter as a path",
                                 R"({"worlds": [{"name": "A", "look": "a", "chapters": ["chapters/c1"]}]})",
                                 "template name"},
        testing_support::BadText{
            "chapter twice",
            R"({"worlds": [{"name": "A", "look": "a", "chapters": ["c1"]}, {"name": "B", "look": "b", "chapters": ["c1"]}]})",
            "already in the campaign"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "empty worlds" becomes
        // "empty_worlds". A new row's label must be unique and contain no other punctuation.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace

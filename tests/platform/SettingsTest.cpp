// The settings overlay: the player's settings.json over the shipped one, a
// bad file ignored with its name and the problem, and a value of the wrong
// kind replaced by the default with one warning naming the field.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/services/Settings.h"

namespace {

// Writes a settings.json into the fixture's data directory, reloads the static Settings and checks
// what the getters return and what is logged. Two kinds of trouble are kept apart: a file that
// cannot be used is dropped whole at reload, while a value of the wrong kind is refused only when
// a getter asks for it. Each check opens its own log capture, so the lines it looks at belong to
// that step alone.
class SettingsTest : public testing_support::EngineTest {
  protected:
    void WriteOverlay(const std::string& text) {
        // A failed write returns from this helper only, before the reload; the calling test
        // records the failure and runs on.
        ASSERT_TRUE(platform::Files::WriteAtomic(dataDir + "/settings.json", text));
        platform::Settings::Reload();
    }
};

TEST_F(SettingsTest, TheOverlayChangesOneValueAndKeepsTheRest) {
    platform::LogCapture log;
    WriteOverlay(R"({"ads": {"countryCode": "DE", "interstitial": {"fillRate": 0.5}}})");
    EXPECT_EQ(platform::Settings::GetString("ads.countryCode"), "DE");
    EXPECT_DOUBLE_EQ(platform::Settings::GetDouble("ads.interstitial.fillRate"), 0.5);
    // The overlay's interstitial object names only fillRate, so this neighbour still comes from
    // the shipped file: nested objects are merged key by key, not replaced whole.
    EXPECT_DOUBLE_EQ(platform::Settings::GetDouble("ads.interstitial.loadLatencySeconds"), 1.5);
    EXPECT_EQ(platform::Settings::GetString("app.packageName"), "com.longreach.game");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsTest, AnUnusableOverlayIsNamedAndIgnored) {
    // The first text lacks both closing braces. 1e999 is past the largest double, about 1.8e308.
    // The last text is 2^20 letters plus 11 characters around them, so it is just over 1 MiB.
    const std::vector<testing_support::BadText> cases{
        {"not JSON", R"({"ads": {"countryCode": "DE")", "not valid JSON"},
        {"not an object", R"(["ads"])", "must be an object"},
        {"a number past a double", R"({"ads": {"seed": 1e999}})", "not valid JSON"},
        {"nested too deep", std::string(200, '[') + std::string(200, ']'), "nested deeper than"},
        {"too large", "{\"pad\": \"" + std::string(size_t{1} << 20, 'x') + "\"}", "larger than"},
    };
    for (const testing_support::BadText& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        WriteOverlay(c.text);
        EXPECT_TRUE(log.ContainsSubstring(dataDir + "/settings.json: ")) << "the file is named";
        EXPECT_TRUE(log.ContainsSubstring(c.problem));
        // The first case carries "DE" in its text, so "US" here also shows that nothing is taken
        // from a file that broke off halfway.
        EXPECT_EQ(platform::Settings::GetString("ads.countryCode"), "US") << "the shipped value stays";
    }
}

TEST_F(SettingsTest, AValueOfTheWrongKindGivesTheDefaultWithOneWarningNamingIt) {
    // The seed 3000000000 is whole but above 2147483647, the largest 32-bit int, so it is refused
    // with the same message as 2.5.
    WriteOverlay(R"({"ads": {"seed": 3000000000, "countryCode": 7, "autoClose": "yes",
                             "interstitial": {"fillRate": "most"}},
                     "app": {"versionCode": 2.5}})");
    struct Case {
        const char* path;
        // Each row calls the getter for its own type and compares the result with the default it
        // passed in, which differs from the value in the overlay.
        std::function<bool()> defaulted;
        const char* problem;
    };
    const std::vector<Case> cases{
        {"ads.seed", [] { return platform::Settings::GetInt("ads.seed", 1) == 1; }, "must be a whole number"},
        {"app.versionCode", [] { return platform::Settings::GetInt("app.versionCode", 1) == 1; },
         "must be a whole number"},
        {"ads.countryCode", [] { return platform::Settings::GetString("ads.countryCode", "US") == "US"; },
         "must be a string"},
        {"ads.autoClose", [] { return !platform::Settings::GetBool("ads.autoClose", false); },
         "must be true or false"},
        {"ads.interstitial.fillRate",
         [] { return platform::Settings::GetDouble("ads.interstitial.fillRate", 1.0) == 1.0; },
         "must be a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The capture is new for each row and opened before the first read, so the single line
        // counted below is this field's.
        platform::LogCapture log;
        EXPECT_TRUE(c.defaulted());
        EXPECT_TRUE(c.defaulted()) << "read again";
        ASSERT_EQ(log.Lines().size(), 1u) << "one warning however often it is read";
        EXPECT_TRUE(log.ContainsSubstring(std::string("settings.json: ") + c.path + ": " + c.problem))
            << log.Lines()[0].text;
    }
    // A mended value is read, and a new refusal after a reload is named again.
    platform::Settings::Override({{"ads", {{"seed", 42}}}});
    // This field was refused and warned about above, and that must not keep its new value from
    // being read.
    EXPECT_EQ(platform::Settings::GetInt("ads.seed", 1), 42);
    platform::LogCapture log;
    // Reload also forgets which fields were already warned about, so the 2.5 still in the overlay
    // is reported a second time.
    platform::Settings::Reload();
    EXPECT_EQ(platform::Settings::GetInt("app.versionCode", 1), 1);
    EXPECT_TRUE(log.ContainsSubstring("app.versionCode"));
}

}  // namespace

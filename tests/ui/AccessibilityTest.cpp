// The extra settings: each one, switched in the game's own panel, changes
// what is drawn (the colour-blind look, larger text, the reduced motion's
// calmer slides), is kept in the preferences across a restart; vibration
// goes through the platform's haptics on a pull, a catch and a win.
#include <gtest/gtest.h>

#include <functional>

#include "core/LevelController.h"
#include "platform/Haptics.h"
#include "platform/render/ImageDiff.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteLook.h"
#include "platform/ui/TextScale.h"
#include "scenarios/JourneyPlay.h"
#include "ui/Accessibility.h"
#include "ui/HomeController.h"

namespace {

class Settings_ : public scenario::JourneyPlay {
  protected:
    ~Settings_() override {
        platform::Haptics::SetDriver(nullptr);
        platform::Prefs::Reset();
        Accessibility::Apply();
    }
    platform::RgbaImage Shot() {
        std::string error;
        auto image = platform::RenderModule::RenderImage(engine->GetScene(), 270, 480, &error);
        EXPECT_TRUE(image) << error;
        return image ? *image : platform::RgbaImage();
    }
    // Switches a setting the way a player does: settings, more, the switch, close both.
    void Switch(const std::string& name) {
        ASSERT_TRUE(Tap("SettingButton"));
        Frames(30);
        ASSERT_TRUE(Tap("OptionsButton"));
        ASSERT_TRUE(Tap(name));
        ASSERT_TRUE(Tap("CloseOptionsButton"));
        ASSERT_TRUE(Tap("CloseButton"));
        Frames(40);
    }
    // The stored preferences read back as a new run reads them.
    static void Restart() {
        ASSERT_TRUE(platform::Prefs::Save());
        platform::Prefs::Reset();
        platform::Prefs::Load();
    }
};

struct LookCase {
    const char* name;
    const char* switchName;
    std::function<bool()> on;
    int chapter;  // -1: the home screen
};

class Look : public Settings_, public ::testing::WithParamInterface<LookCase> {};

TEST_P(Look, SwitchedInTheGameChangesThePictureAndSurvivesARestart) {
    const LookCase& c = GetParam();
    Start(c.chapter < 0 ? 0 : c.chapter, 30);
    if (c.chapter < 0) {
        LevelController::Instance()->OpenHomeScreen();
        Frames(120);
    }
    const platform::RgbaImage before = Shot();
    Switch(c.switchName);
    EXPECT_TRUE(c.on());
    // The same frame drawn both ways: the setting alone makes the difference.
    const platform::RgbaImage after = Shot();
    Accessibility::Set(c.switchName == std::string("ColourBlindSwitch") ? Accessibility::kColourBlindKey
                                                                        : Accessibility::kLargeTextKey,
                       false);
    const platform::RgbaImage plain = Shot();
    EXPECT_GT(platform::CompareImages(plain, after, 8).outside, 40) << "the look does not show";
    (void)before;
    Accessibility::Set(c.switchName == std::string("ColourBlindSwitch") ? Accessibility::kColourBlindKey
                                                                        : Accessibility::kLargeTextKey,
                       true);
    Restart();
    EXPECT_TRUE(c.on());
    Start(c.chapter < 0 ? 0 : c.chapter, 1);  // a new run applies the stored look at once
    EXPECT_TRUE(platform::SpriteLook() == "cb" || platform::TextScale() > 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Settings, Look,
                         ::testing::Values(LookCase{"colour_blind_hands", "ColourBlindSwitch",
                                                    [] { return Accessibility::ColourBlind(); }, 0},
                                           LookCase{"larger_text", "LargeTextSwitch",
                                                    [] { return Accessibility::LargeText(); }, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings_, ReducedMotionBringsTheHomeScreenToRestSoonerAndSurvivesARestart) {
    // The home screen 0.4 s into its entrance, with and without.
    auto homeAfterEntrance = [&] {
        Start("chapter01", 1);
        LevelController::Instance()->OpenHomeScreen();
        Frames(24);
        return Shot();
    };
    const platform::RgbaImage moving = homeAfterEntrance();
    Start("chapter01", 30);
    Switch("ReducedMotionSwitch");
    EXPECT_TRUE(Accessibility::ReducedMotion());
    Restart();
    EXPECT_TRUE(Accessibility::ReducedMotion());
    const platform::RgbaImage calm = homeAfterEntrance();
    // At rest long after: both the same picture.
    Frames(240);
    const platform::RgbaImage rest = Shot();
    EXPECT_LT(platform::CompareImages(rest, calm, 8).outside,
              platform::CompareImages(rest, moving, 8).outside / 4)
        << "the calm entrance is not nearly at rest when the full one is still moving";
}

TEST_F(Settings_, VibrationBuzzesOnAPullACatchAndAWinOnlyWhileSwitchedOn) {
    std::vector<int> buzzes;
    platform::Haptics::SetDriver([&](int ms, float) { buzzes.push_back(ms); });
    // A pin pulled by following the hint (chapter 15 starts with a pin).
    Start("chapter14", 0);
    Hint()->freeAfterFailures = 0;
    Frames(1);
    ASSERT_TRUE(Tap("ShowMeButton"));
    FollowGhost(3000);
    ASSERT_TRUE(gc().isLevelComplete);
    ASSERT_GE(buzzes.size(), 2u) << "a pull and the win";
    // A catch by the monster.
    buzzes.clear();
    Start(2, 30);
    gc().Decide(GameController::Result::Caught);
    Frames(2);
    ASSERT_EQ(buzzes.size(), 1u);
    EXPECT_GE(buzzes[0], 200);
    // Switched off: nothing.
    buzzes.clear();
    Start(2, 30);
    Switch("VibrationSwitch");
    EXPECT_FALSE(Accessibility::Vibration());
    gc().isMouseUp = true;
    gc().isCollidingLevelTarget = true;
    Frames(2);
    EXPECT_TRUE(gc().isLevelComplete);
    EXPECT_TRUE(buzzes.empty());
}

}  // namespace

// The "Show me" hint: followed by a player, the ghost wins every chapter of
// the game scene; it costs an ad until the chapter failed twice, and what it
// shows never touches the chapter.
#include <gtest/gtest.h>

#include "JourneyPlay.h"
#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "services/AdsManager.h"
#include "ui/UIController.h"

namespace scenario {
namespace {

class GhostWins : public JourneyPlay, public ::testing::WithParamInterface<std::string> {};

TEST_P(GhostWins, PressingWhereTheGhostShowsWinsTheChapter) {
    const std::vector<std::string> chapters = ShippedChapterNames();
    const auto it = std::find(chapters.begin(), chapters.end(), GetParam());
    ASSERT_NE(it, chapters.end());
    Start(static_cast<int>(it - chapters.begin()), 0);
    LevelHint* hint = Hint();
    ASSERT_NE(hint, nullptr);
    hint->freeAfterFailures = 0;  // the ad is another test's
    Frames(1);
    ASSERT_TRUE(Tap("ShowMeButton"));
    EXPECT_TRUE(LevelController::Instance()->hintShown);
    const size_t gestures = LoadHintGestures(GetParam()).size();
    bool shown = false;
    int played = 0;
    while (played < 3000 && !gc().isLevelComplete && !gc().isRestartLevel) {
        shown = shown || hint->GhostFinger().visible;
        played += FollowGhost(1);
    }
    EXPECT_TRUE(shown) << "the ghost never showed";
    EXPECT_TRUE(gc().isLevelComplete) << GetParam() << " not won after " << played << " frames, at gesture "
                                      << hint->GhostGesture() << " of " << gestures;
    EXPECT_FALSE(gc().isRestartLevel);
}

INSTANTIATE_TEST_SUITE_P(SceneChapters, GhostWins, ::testing::ValuesIn(ShippedChapterNames()),
                         [](const auto& info) { return info.param; });

class ShowMe : public JourneyPlay {};

TEST_F(ShowMe, CostsAWatchedAdUntilTheChapterFailedTwiceThenIsFree) {
    Start(2, 0);
    Frames(1);
    LevelHint* hint = Hint();
    LevelController* level = LevelController::Instance();
    // No ad ready: the button takes no press.
    EXPECT_TRUE(Tap("ShowMeButton"));
    EXPECT_FALSE(level->hintShown);
    EXPECT_TRUE(platform::UiModule::FindVisible("AdBadge"));
    // An ad closed early gives nothing; a watched one gives the hint.
    fakes.ads->FinishInit();
    Frames(2);
    fakes.ads->LoadSucceeds(platform::AdFormat::Rewarded);
    AdsManager::OnRewardAdsLoaded.Invoke();
    Frames(1);
    ASSERT_TRUE(GameManager::Instance()->isRewardAdsReady);
    ASSERT_TRUE(Tap("ShowMeButton"));
    ASSERT_FALSE(fakes.ads->shows.empty());
    EXPECT_EQ(fakes.ads->shows.back().placement, "hint");
    fakes.ads->Watch(false);
    Frames(1);
    EXPECT_FALSE(level->hintShown);
    fakes.ads->LoadSucceeds(platform::AdFormat::Rewarded);
    AdsManager::OnRewardAdsLoaded.Invoke();
    Frames(1);
    Tap("ShowMeButton");
    fakes.ads->Watch(true);
    Frames(1);
    EXPECT_TRUE(level->hintShown);
    // Another chapter starts without it; two failures make it free there.
    level->SkipToNextLevel();
    Frames(2);
    EXPECT_FALSE(level->hintShown);
    for (int i = 0; i < 2; ++i) {
        gc().isLevelFalse = true;
        Frames(120);
        ASSERT_TRUE(platform::UiModule::FindVisible("RestartButton"));
        EXPECT_FALSE(platform::UiModule::FindVisible("ShowMeButton"))
            << "the level's buttons hide under the fail panel";
        level->ResetChapter();
        Frames(30);
    }
    EXPECT_EQ(hint->Failures(level->PlayedChapter()), 2);
    EXPECT_FALSE(platform::UiModule::FindVisible("AdBadge"));
    const size_t ads = fakes.ads->shows.size();
    ASSERT_TRUE(Tap("ShowMeButton"));
    EXPECT_TRUE(level->hintShown);
    EXPECT_EQ(fakes.ads->shows.size(), ads);
}

TEST_F(ShowMe, TheGhostFeedsNothingAndKeepsItsGestureUntilThePlayerDoesIt) {
    Start(4, 0);  // two gestures
    Hint()->freeAfterFailures = 0;
    Frames(1);
    ASSERT_TRUE(Tap("ShowMeButton"));
    PlayerController* blue = Blue();
    const glm::vec3 hand = blue->transform().Position();
    // Watching only: the ghost loops its first gesture, the hands stay.
    bool pressedSeen = false;
    for (int i = 0; i < 900; ++i) {
        Frames(1);
        pressedSeen = pressedSeen || Hint()->GhostFinger().pressed;
    }
    EXPECT_TRUE(pressedSeen);
    EXPECT_EQ(Hint()->GhostGesture(), 0);
    EXPECT_LT(glm::length(blue->transform().Position() - hand), 0.01f);
    EXPECT_FALSE(gc().isLevelComplete);
    EXPECT_FALSE(gc().isRestartLevel);
    // The level's restart starts the ghost over with the chapter, still shown.
    ASSERT_TRUE(Tap("LevelRestartButton"));
    Frames(2);
    EXPECT_TRUE(LevelController::Instance()->hintShown);
    EXPECT_EQ(Hint()->GhostGesture(), 0);
}

TEST_F(ShowMe, TheLevelHomeButtonLeavesTheChapterForTheHomeScreen) {
    Start("chapter01", 30);
    ASSERT_TRUE(platform::UiModule::FindVisible("LevelHomeButton"));
    ASSERT_TRUE(Tap("LevelHomeButton"));
    Frames(2);
    EXPECT_EQ(app::GameSession::Screen(), "home");
    EXPECT_FALSE(LevelController::Instance()->pre_chap);
    EXPECT_FALSE(platform::UiModule::FindVisible("LevelRestartButton"));
}

}  // namespace
}  // namespace scenario

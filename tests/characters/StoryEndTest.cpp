// A won chapter whose ending shows nothing still finishes its story, so the
// level's coins are paid when the player goes home from the complete screen.
#include <gtest/gtest.h>

#include "../economy/EconomyTestSupport.h"
#include "characters/EndLevelStory.h"
#include "characters/Stories.h"
#include "core/GameController.h"
#include "core/LevelController.h"

namespace {

class StoryEnd : public testing_support::GameSceneTest {};

TEST_F(StoryEnd, AnEmptyEndingFinishesTheStoryAndHomePaysTheLevel) {
    LevelController* level = LevelController::Instance();
    level->StartPlay();
    Frames(2);
    // Whichever story the first chapter has, it shows nothing here.
    for (auto* s : scene().FindAll<EndLevelStory>()) s->objToDisplay.clear();
    for (auto* s : scene().FindAll<LevelCompleteStory>()) s->objToDisplay.clear();
    level->CoinInLevel = 50;
    const int before = gm->UserData.Money;
    GameController::Instance()->isLevelComplete = true;
    Frames(4 * 60);
    EXPECT_TRUE(GameController::Instance()->storyDone);
    level->OpenHomeScreen();
    EXPECT_EQ(gm->UserData.Money, before + level->CoinPerLevel + 50);
    EXPECT_EQ(Saved().Money, before + level->CoinPerLevel + 50);
}

}  // namespace

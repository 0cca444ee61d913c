// The level blackboard: winning by release, the failure sequence, resets.
#include "core/LevelFlowFixture.h"

class GameControllerTest : public LevelFlowTest {
  protected:
    // Each sound gets a single clip named after itself, so that Played can count it by name. The
    // frame at the end lets the components start before a test raises flags.
    void SetUp() override {
        LevelFlowTest::SetUp();
        BuildScene();
        sfx->femaleOuch = {"femaleOuch"};
        sfx->playerDeath = {"playerDeath"};
        Frames(1);
    }
};

TEST_F(GameControllerTest, CreationLowersTheLevelFlags) {
    platform::GameObject* o = scene().CreateObject("second");
    // The flags are raised while the object is inactive, because activation is what runs the
    // creation code that lowers them.
    o->SetActive(false);
    auto* g = o->AddComponent<GameController>();
    g->isCollidingLevelTarget = g->isRestartLevel = g->isSettingOpen = g->isPlayerMoving = g->isMoggoDead =
        true;
    g->isLevelFalse = true;
    o->SetActive(true);
    EXPECT_FALSE(g->isCollidingLevelTarget || g->isRestartLevel || g->isSettingOpen || g->isPlayerMoving ||
                 g->isMoggoDead);
    EXPECT_TRUE(g->isLevelFalse);  // not one of those it lowers
}

TEST_F(GameControllerTest, ReleaseOnTheTargetWinsUnlessAFailureIsPending) {
    // The last row meets both conditions for a win, but the pending failure goes first. It is also
    // the only row that starts the failure sequence, and no other row runs after it.
    struct Case {
        bool mouseUp, colliding, levelFalse, won;
    } cases[] = {{true, true, false, true},
                 {true, false, false, false},
                 {false, true, false, false},
                 {true, true, true, false}};
    for (const auto& c : cases) {
        // The reset clears what the row before left behind, except isMouseUp, which it does not
        // touch. That is why each row sets all three inputs itself.
        game->ResetDataLevel();
        game->isMouseUp = c.mouseUp;
        game->isCollidingLevelTarget = c.colliding;
        game->isLevelFalse = c.levelFalse;
        Frames(1);
        EXPECT_EQ(game->isLevelComplete, c.won) << c.mouseUp << c.colliding << c.levelFalse;
        EXPECT_EQ(game->nextHint, c.won || c.levelFalse);  // a win and a failure both raise it
        if (c.levelFalse) {
            EXPECT_TRUE(game->isRestartLevel);
        }
    }
}

TEST_F(GameControllerTest, FailureRunsTheSequenceOnceWithPainSoundAndPanelAfterOneAndAHalfSeconds) {
    game->isLevelFalse = true;
    game->triggerWithSaw = true;
    game->triggerWithMonster = true;
    // One frame takes the failure in: it lowers the request and both hazard flags, and raises
    // isRestartLevel, which marks the sequence as running.
    Frames(1);
    EXPECT_TRUE(game->isRestartLevel);
    EXPECT_FALSE(game->isLevelFalse);
    EXPECT_FALSE(game->triggerWithSaw);
    EXPECT_FALSE(game->triggerWithMonster);
    EXPECT_EQ(Played("femaleOuch"), 1);
    // Further failures are ignored until the level is reset.
    game->isLevelFalse = true;
    game->triggerWithSaw = true;
    // The count is taken after the sequence has started, so the one query expected below belongs
    // to its end.
    const int checksBefore = fakes.network->queries;
    // 89 frames and the one after make 90, which is 1.5 s at 60 frames a second. The panel is
    // checked on both sides of that limit.
    Frames(89);
    EXPECT_EQ(ui->restartPanelsShown, 0);
    Frames(1);  // 1.5 s after the frame that started it
    EXPECT_EQ(ui->restartPanelsShown, 1);
    EXPECT_EQ(Played("playerDeath"), 1);
    EXPECT_EQ(InterstitialsShown(), 1);
    EXPECT_EQ(fakes.network->queries, checksBefore + 1);
    EXPECT_EQ(Played("femaleOuch"), 1);
    EXPECT_TRUE(game->isLevelFalse);  // stays raised and unhandled
    // Two more seconds with isLevelFalse still raised would be enough for a second sequence to
    // show its panel.
    Frames(120);
    EXPECT_EQ(ui->restartPanelsShown, 1);
}

TEST_F(GameControllerTest, NoPainSoundWithoutASharpHazardAndNoFailureAfterAWin) {
    game->isLevelFalse = true;
    Frames(1);
    EXPECT_EQ(Played("femaleOuch"), 0);
    // The reset lowers isRestartLevel but does not cancel the sequence already started. Its panel
    // still comes 1.5 s after the failure, inside the 120 frames below.
    game->ResetDataLevel();
    // With the level won, the raised failure stays as it is: it is neither lowered nor turned into
    // a restart.
    game->isLevelComplete = true;
    game->isLevelFalse = true;
    Frames(120);
    EXPECT_TRUE(game->isLevelComplete);
    EXPECT_TRUE(game->isLevelFalse);
    EXPECT_FALSE(game->isRestartLevel);
    EXPECT_EQ(ui->restartPanelsShown, 1);  // only the first failure's panel
}

TEST_F(GameControllerTest, ResetLowersTheLevelStateButNotTheInputFlags) {
    game->isLevelFalse = game->isLevelComplete = game->triggerWithMonster = game->storyDone = true;
    game->isCollidingLevelTarget = game->isPlayerMoving = game->isMoggoDead = game->nextHint = true;
    game->isRestartLevel = game->isMouseUp = game->triggerWithSaw = game->isSettingOpen = true;
    // No frame runs between raising the flags and the reset, so the controller's own update cannot
    // change them. Of the twelve raised, nine go down.
    game->ResetDataLevel();
    EXPECT_FALSE(game->isLevelFalse || game->isLevelComplete || game->triggerWithMonster || game->storyDone ||
                 game->isCollidingLevelTarget || game->isPlayerMoving || game->isMoggoDead ||
                 game->nextHint || game->isRestartLevel);
    // triggerWithSaw stays raised although triggerWithMonster is lowered, so a saw contact from
    // before a reset is still set for the next failure.
    EXPECT_TRUE(game->isMouseUp && game->triggerWithSaw && game->isSettingOpen);
}

TEST_F(GameControllerTest, MainBackgroundIsActiveAgainFromTheNextFrame) {
    platform::GameObject* bg = scene().CreateObject("Background");
    game->mainBackground = bg;
    // Hiding the background does not last while the controller runs: its next frame switches the
    // object on again.
    bg->SetActive(false);
    Frames(1);
    EXPECT_TRUE(bg->ActiveInHierarchy());
}

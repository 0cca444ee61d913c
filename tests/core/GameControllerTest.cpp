// The level blackboard: winning by release, the failure sequence, resets.
#include "core/LevelFlowFixture.h"

class GameControllerTest : public LevelFlowTest {
  protected:
    // The base set-up comes first because BuildScene needs the engine's scene and the fakes. The
    // two clip lists get one name each, so that Played can count them, and one frame runs before a
    // test begins.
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
    // The flags are raised while the object is inactive and read straight after activation, so it
    // is creation that lowers them and not a frame update.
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

// A win needs the release and the target contact together, with no failure waiting. The last row
// has all three, and there the failure goes first.
TEST_F(GameControllerTest, ReleaseOnTheTargetWinsUnlessAFailureIsPending) {
    struct Case {
        bool mouseUp, colliding, levelFalse, won;
    } cases[] = {{true, true, false, true},
                 {true, false, false, false},
                 {false, true, false, false},
                 {true, true, true, false}};
    for (const auto& c : cases) {
        game->ResetDataLevel();
        // ResetDataLevel leaves isMouseUp alone, so each row has to set it or it would inherit the
        // value of the row before.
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

// The first frame takes the failure in: it lowers the cause flags, raises isRestartLevel and plays
// the pain sound. The death sound, the interstitial and the panel have come by the end of the
// delay.
TEST_F(GameControllerTest, FailureRunsTheSequenceOnceWithPainSoundAndPanelAfterOneAndAHalfSeconds) {
    game->isLevelFalse = true;
    game->triggerWithSaw = true;
    game->triggerWithMonster = true;
    Frames(1);
    EXPECT_TRUE(game->isRestartLevel);
    EXPECT_FALSE(game->isLevelFalse);
    EXPECT_FALSE(game->triggerWithSaw);
    EXPECT_FALSE(game->triggerWithMonster);
    EXPECT_EQ(Played("femaleOuch"), 1);
    // Further failures are ignored until the level is reset.
    game->isLevelFalse = true;
    game->triggerWithSaw = true;
    // The count is taken after the sequence has started, so the one extra query found later
    // belongs to the delayed part.
    const int checksBefore = fakes.network->queries;
    // At 60 frames a second 1.5 s are 90 frames: after 89 the panel must still be missing, and the
    // next one brings it.
    Frames(89);
    EXPECT_EQ(ui->restartPanelsShown, 0);
    Frames(1);  // 1.5 s after the frame that started it
    EXPECT_EQ(ui->restartPanelsShown, 1);
    EXPECT_EQ(Played("playerDeath"), 1);
    EXPECT_EQ(InterstitialsShown(), 1);
    EXPECT_EQ(fakes.network->queries, checksBefore + 1);
    EXPECT_EQ(Played("femaleOuch"), 1);
    EXPECT_TRUE(game->isLevelFalse);  // stays raised and unhandled
    // Two more seconds are longer than a whole sequence, so a second one started by the flag still
    // raised would have shown its panel by now.
    Frames(120);
    EXPECT_EQ(ui->restartPanelsShown, 1);
}

TEST_F(GameControllerTest, NoPainSoundWithoutASharpHazardAndNoFailureAfterAWin) {
    game->isLevelFalse = true;
    Frames(1);
    EXPECT_EQ(Played("femaleOuch"), 0);
    // This reset comes one frame into the first failure's sequence and does not cancel it. Its
    // panel still appears during the 120 frames below, which is why the final count is 1 and not
    // 0.
    game->ResetDataLevel();
    game->isLevelComplete = true;
    game->isLevelFalse = true;
    Frames(120);
    EXPECT_TRUE(game->isLevelComplete);
    EXPECT_TRUE(game->isLevelFalse);
    EXPECT_FALSE(game->isRestartLevel);
    EXPECT_EQ(ui->restartPanelsShown, 1);  // only the first failure's panel
}

// Every flag is raised first, so each one found low was lowered by the reset. Code that starts a
// new attempt must not count on the three flags in the last check being cleared.
TEST_F(GameControllerTest, ResetLowersTheLevelStateButNotTheInputFlags) {
    game->isLevelFalse = game->isLevelComplete = game->triggerWithMonster = game->storyDone = true;
    game->isCollidingLevelTarget = game->isPlayerMoving = game->isMoggoDead = game->nextHint = true;
    game->isRestartLevel = game->isMouseUp = game->triggerWithSaw = game->isSettingOpen = true;
    game->ResetDataLevel();
    EXPECT_FALSE(game->isLevelFalse || game->isLevelComplete || game->triggerWithMonster || game->storyDone ||
                 game->isCollidingLevelTarget || game->isPlayerMoving || game->isMoggoDead ||
                 game->nextHint || game->isRestartLevel);
    EXPECT_TRUE(game->isMouseUp && game->triggerWithSaw && game->isSettingOpen);
}

TEST_F(GameControllerTest, MainBackgroundIsActiveAgainFromTheNextFrame) {
    platform::GameObject* bg = scene().CreateObject("Background");
    game->mainBackground = bg;
    bg->SetActive(false);
    Frames(1);
    EXPECT_TRUE(bg->ActiveInHierarchy());
}

// Every way of winning or losing asks GameController::Decide: the first ask
// of an attempt is granted and raises its flags, every later one is refused.
TEST_F(GameControllerTest, TheFirstOutcomeOfAnAttemptIsGrantedAndEveryLaterOneRefused) {
    using R = GameController::Result;
    using O = GameController::Outcome;
    // The last four columns are the flags that the granted call must leave. Being caught raises
    // only the monster flag and not isLevelFalse, yet it still counts as a loss.
    struct Case {
        const char* name;
        R first;
        O outcome;
        bool complete, levelFalse, saw, monster;
    } cases[] = {
        {"won", R::Won, O::Won, true, false, false, false},
        {"failed", R::Failed, O::Lost, false, true, false, false},
        {"cut", R::Cut, O::Lost, false, true, true, false},
        {"caught", R::Caught, O::Lost, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game->ResetDataLevel();
        // The reset does not lower this flag, so without this line the row after "cut" would start
        // with it raised.
        game->triggerWithSaw = false;
        EXPECT_EQ(game->AttemptOutcome(), O::Undecided);
        EXPECT_TRUE(game->Decide(c.first));
        EXPECT_EQ(game->AttemptOutcome(), c.outcome);
        EXPECT_EQ(game->isLevelComplete, c.complete);
        EXPECT_EQ(game->isLevelFalse, c.levelFalse);
        EXPECT_EQ(game->triggerWithSaw, c.saw);
        EXPECT_EQ(game->triggerWithMonster, c.monster);
        // Cut is not in this list because it has an effect even when refused: after another
        // failure it can still raise the saw flag, as a later test shows.
        for (R later : {R::Won, R::Failed, R::Caught}) EXPECT_FALSE(game->Decide(later));
        EXPECT_EQ(game->isLevelComplete, c.complete);
        EXPECT_EQ(game->isLevelFalse, c.levelFalse);
        EXPECT_EQ(game->triggerWithMonster, c.monster);
        // Handled by the frame, a loss stays a loss while the level waits for its restart.
        Frames(1);
        // Handling a failure lowers isLevelFalse, so the outcome cannot be read from that flag
        // alone. It has to stay decided until ResetDataLevel.
        EXPECT_EQ(game->AttemptOutcome(), c.outcome);
        EXPECT_FALSE(game->Decide(c.outcome == O::Won ? R::Failed : R::Won));
    }
    // The restart starts a new attempt.
    game->ResetDataLevel();
    EXPECT_EQ(game->AttemptOutcome(), O::Undecided);
    EXPECT_TRUE(game->Decide(R::Won));
}

TEST_F(GameControllerTest, ALostLevelIsNotWonByAReleaseOnTheTargetOnceItsFailureIsHandled) {
    EXPECT_TRUE(game->Decide(GameController::Result::Failed));
    Frames(1);  // the failure sequence starts and lowers isLevelFalse
    ASSERT_FALSE(game->isLevelFalse);
    game->isMouseUp = true;
    game->isCollidingLevelTarget = true;
    // The release on the target is held for 100 frames, which also passes the 90 of the failure
    // delay, so the single panel can be counted in the same run.
    Frames(100);
    EXPECT_FALSE(game->isLevelComplete);
    EXPECT_EQ(ui->restartPanelsShown, 1);
}

TEST_F(GameControllerTest, ACutInTheFrameOfAnotherFailureStillGivesThePainSound) {
    EXPECT_TRUE(game->Decide(GameController::Result::Failed));
    // The call is refused because the attempt is already lost, but it still marks the saw as a
    // cause. The frame has not yet handled the failure, so the pain sound is played with it.
    EXPECT_FALSE(game->Decide(GameController::Result::Cut));
    Frames(1);
    EXPECT_EQ(Played("femaleOuch"), 1);
    EXPECT_FALSE(game->Decide(GameController::Result::Cut));  // the sequence has started: no second one
    Frames(1);
    EXPECT_EQ(Played("femaleOuch"), 1);
}

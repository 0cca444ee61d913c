// The whole loop of a level as a player meets it: win the chapter with the
// recorded drag, tap the next-level button on the panel that opens, and the
// next chapter is played; fail one, tap restart, and it is played again.
#include <gtest/gtest.h>

#include "ReplaySupport.h"
#include "ShippedChapters.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/GameSession.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "economy/GameManager.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/ui/UiModule.h"
#include "ui/UIController.h"

namespace {

class LevelLoop : public testing_support::EngineTest {
  protected:
    void Play(const std::string& replayName) {
        ASSERT_FALSE(testing_support::StartReplay(*engine, replayName, replay, session));
        Frames(static_cast<int>(replay.LastFrame()) + 1);
    }
    // Waits until the element shows and takes presses, then taps its centre.
    void Tap(const std::string& name) {
        glm::vec2 at{0.0f};
        WaitFor(
            [&] {
                platform::GameObject* o = platform::UiModule::FindVisible(name, &at);
                return o && platform::UiModule::PickAt(at) == o;
            },
            8.0f);
        ASSERT_EQ(platform::UiModule::PickAt(at), platform::UiModule::FindVisible(name)) << name;
        platform::Input::Feed({platform::PointerType::Down, at, false});
        Frames(2);
        platform::Input::Feed({platform::PointerType::Up, at, false});
        Frames(1);
    }
    void WaitFor(const std::function<bool()>& cond, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !cond(); ++i) Frames(1);
    }
    platform::Replay replay;
    app::GameSession session;
};

}  // namespace

TEST_F(LevelLoop, WinningOpensThePanelAndNextPlaysTheNextChapterWithItsCoins) {
    Play("chapter01_win");
    UIController* ui = UIController::Instance();
    LevelController* level = LevelController::Instance();
    int before = GameManager::Instance()->UserData.Money;
    WaitFor([&] { return ui->completeLevelUI->ActiveInHierarchy(); }, 5.0f);
    ASSERT_TRUE(ui->completeLevelUI->ActiveInHierarchy());
    EXPECT_EQ(level->nextChap, 1);  // the panel advanced the stored position at once
    EXPECT_EQ(GameManager::Instance()->UserData.Money, before + 100 + 50) << "and paid the level";
    Tap("NextLevelButton");
    const std::vector<std::string> chapters = scenario::ShippedChapterNames();
    platform::GameObject* won = level->pre_chap.Get();
    WaitFor([&] { return level->pre_chap && level->pre_chap.Get() != won; }, 6.0f);
    ASSERT_TRUE(level->pre_chap);
    EXPECT_EQ(level->ChapterName(level->realChap), chapters[1]);
    EXPECT_EQ(ui->levelText->text, "LEVEL 2");
    Frames(30);  // the panel fades out
    EXPECT_FALSE(ui->completeLevelUI->ActiveInHierarchy());
    EXPECT_FALSE(GameController::Instance()->isLevelComplete);
    Frames(120);  // the coins have landed
    EXPECT_EQ(GameManager::Instance()->UserData.Money, before + 100 + 50);

    // The next win opens the panel with its continue button usable again.
    GameController::Instance()->isLevelComplete = true;
    WaitFor([&] { return ui->completeLevelUI->ActiveInHierarchy(); }, 5.0f);
    ASSERT_TRUE(ui->completeLevelUI->ActiveInHierarchy());
    EXPECT_FALSE(ui->rewardBonusButton->interactable);  // no reward ad is ready
    Tap("NextLevelButton");
    won = level->pre_chap.Get();
    WaitFor([&] { return level->pre_chap && level->pre_chap.Get() != won; }, 6.0f);
    EXPECT_EQ(level->ChapterName(level->realChap), chapters[2]);
    EXPECT_EQ(ui->levelText->text, "LEVEL 3");
}

TEST_F(LevelLoop, FailingOpensThePanelAndRestartPlaysTheChapterAgain) {
    Play("chapter06_fail");
    UIController* ui = UIController::Instance();
    WaitFor([&] { return ui->failLevelUI->ActiveInHierarchy(); }, 5.0f);
    ASSERT_TRUE(ui->failLevelUI->ActiveInHierarchy());
    Tap("RestartButton");
    Frames(30);  // the screen fades out
    EXPECT_FALSE(ui->failLevelUI->ActiveInHierarchy());
    EXPECT_FALSE(GameController::Instance()->isRestartLevel);
    LevelController* level = LevelController::Instance();
    EXPECT_EQ(level->ChapterName(level->realChap), "chapter06");
    EXPECT_EQ(ui->levelText->text, "LEVEL " + std::to_string(level->ChapterIndex("chapter06") + 1));
}

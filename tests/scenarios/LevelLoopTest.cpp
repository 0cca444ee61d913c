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
#include "level_objects/Hints.h"
#include "platform/Camera.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "platform/ui/UiModule.h"
#include "ui/Accessibility.h"
#include "ui/FailureMoment.h"
#include "ui/SFXManager.h"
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

// An interstitial shown as a chapter starts (after the last one's panel)
// covers it; tapping the ad's close button is no touch of that chapter, so
// its finger still shows the first gesture. A tap on the chapter itself then
// ends the finger.
TEST_F(LevelLoop, AnAdsCloseButtonLeavesTheNextChaptersFingerRunning) {
    // The first chapter shows its first gesture with a finger; the ad comes up over it.
    app::AddGameModules(*engine, true, nullptr);
    app::Options options;
    options.headless = true;
    options.chapter = 0;
    auto err = session.Start(options);
    ASSERT_FALSE(err) << *err;
    Frames(30);
    LevelController* level = LevelController::Instance();
    ASSERT_TRUE(level->pre_chap);
    const std::string chapter = level->pre_chap->name;
    auto guide = [&]() -> platform::GameObject* {
        for (auto* g : engine->GetScene().FindAll<level_objects::StarterGuide>(true)) return g->gameObject;
        return nullptr;
    };
    ASSERT_NE(guide(), nullptr) << "the first chapter shows the first gesture";
    ASSERT_TRUE(guide()->ActiveInHierarchy());

    platform::Settings::Override(nlohmann::json::parse(R"({"ads": {"initDelaySeconds": 0.1,
        "autoCloseSeconds": 60, "interstitial": {"loadLatencySeconds": 0.1, "fillRate": 1,
        "displayFailureRate": 0, "durationSeconds": 0.5}}})"));
    std::unique_ptr<platform::AdNetwork> ads = platform::MakeLocalAdNetwork();
    ads->SetSdkKey("key");
    ads->Initialize(nullptr);
    engine->RunFor(0.2f);
    ads->Load(platform::AdFormat::Interstitial, "i");
    engine->RunFor(0.2f);
    ads->Show(platform::AdFormat::Interstitial, "i", "");
    // A tap anywhere on the ad, then one on its close button once it offers it.
    Frames(2);
    glm::vec2 middle{540.0f, 960.0f};
    platform::Input::Feed({platform::PointerType::Down, middle, false});
    Frames(3);
    platform::Input::Feed({platform::PointerType::Up, middle, false});
    Frames(1);
    EXPECT_TRUE(guide()->ActiveInHierarchy()) << "a tap on the ad's backdrop";
    Tap("CloseButton");
    Frames(5);
    EXPECT_EQ(engine->GetScene().FindByName("AdOverlay"), nullptr) << "the ad closed";
    EXPECT_TRUE(guide()->ActiveInHierarchy()) << "the finger still shows the first gesture";
    EXPECT_EQ(level->pre_chap->name, chapter);

    platform::Input::Feed({platform::PointerType::Down, middle, false});
    Frames(2);
    platform::Input::Feed({platform::PointerType::Up, middle, false});
    Frames(1);
    EXPECT_FALSE(guide()->ActiveInHierarchy()) << "a touch of the chapter ends the finger";
}

// Losing shows at once: a thud, a short shake of the view and a flash, gone
// within half a second; the failure panel keeps its time. With the shake and
// the flash turned off the thud alone plays.
TEST_F(LevelLoop, LosingThudsShakesAndFlashesAtOnceAndThePanelKeepsItsTime) {
    for (bool motion : {true, false}) {
        SCOPED_TRACE(motion ? "shake and flash" : "reduced motion");
        platform::Prefs::SetInt(Accessibility::kReducedMotionKey, motion ? 0 : 1);
        engine.reset();
        session = app::GameSession();
        engine = std::make_unique<platform::Engine>();
        ASSERT_FALSE(testing_support::StartReplay(*engine, "chapter06_fail", replay, session));
        GameController* gc = GameController::Instance();
        UIController* ui = UIController::Instance();
        glm::vec3 still{0.0f};
        int lostAt = -1, panelAt = -1, flashFrames = 0;
        float moved = 0.0f;
        for (int f = 0; f < 1500 && panelAt < 0; ++f) {
            if (lostAt < 0) still = platform::Camera::Main()->transform().Position();
            Frames(1);
            if (lostAt < 0 && gc->isRestartLevel) lostAt = f;
            if (lostAt < 0) continue;
            moved = std::max(moved, glm::length(platform::Camera::Main()->transform().Position() - still));
            flashFrames += engine->GetScene().FindByName("FailureMoment") != nullptr;
            if (ui->failLevelUI->ActiveInHierarchy()) panelAt = f;
        }
        ASSERT_GE(lostAt, 0) << "the replay loses";
        ASSERT_GE(panelAt, 0);
        EXPECT_NEAR(panelAt - lostAt, 90, 2) << "the panel 1.5 seconds after the loss, as before";
        const auto& played = SFXManager::Instance()->playedLog;
        EXPECT_NE(std::find(played.begin(), played.end(), "failHit"), played.end());
        if (motion) {
            EXPECT_GT(moved, 0.03f) << "the view shook";
            EXPECT_GT(flashFrames, 10);
            EXPECT_LT(flashFrames, 30) << "a short moment";
        } else {
            EXPECT_EQ(moved, 0.0f);
            EXPECT_EQ(flashFrames, 0);
        }
        EXPECT_NEAR(glm::length(platform::Camera::Main()->transform().Position() - still), 0.0f, 1e-4f)
            << "the view is back where it was";
    }
    platform::Prefs::SetInt(Accessibility::kReducedMotionKey, 0);
}

// The splash's loading bar and its waits, the home screen's entrance, and
// the in-level interface's fades, screens and popups.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../economy/EconomyTestSupport.h"
#include "app/App.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "platform/Prefs.h"
#include "platform/Screen.h"
#include "platform/input/Input.h"
#include "platform/templates/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"
#include "rewards/ShopController.h"
#include "services/AdsController.h"
#include "services/FirebaseManager.h"
#include "ui/HomeController.h"
#include "ui/SFXManager.h"
#include "ui/SplashController.h"
#include "ui/UIController.h"

namespace {

using testing_support::EngineTest;

// ---- splash ----

class SplashTest : public EngineTest {
  protected:
    // The quit flag is static, so a request left by an earlier test is cleared before the splash
    // starts. The two pointers are looked up only after the switch, because their objects come
    // with the splash scene.
    void SetUp() override {
        EngineTest::SetUp();
        platform::Application::quitRequested = false;
        platform::SceneManager::SwitchNow("splash");
        bar = CanvasSplashController::Instance();
        splash = scene().FindFirst<SplashController>();
        ASSERT_NE(splash, nullptr);
    }
    // The test of a scene that cannot load leaves the flag raised. It is lowered here too, so that
    // tests outside this fixture do not start with it set.
    void TearDown() override {
        platform::Application::quitRequested = false;
        EngineTest::TearDown();
    }
    bool InGameScene() { return scene().FindFirst<LevelController>() != nullptr; }

    // Both point into the splash scene and are of no use once the game scene has replaced it. A
    // loop that runs frames has to check for that before it reads them.
    CanvasSplashController* bar = nullptr;
    SplashController* splash = nullptr;
};

// Steps one frame at a time and compares the bar with the frame before. With the ads ready the
// expected time is 0.5 s + 1.0 / 0.8 s = 1.75 s, which at 60 frames a second is 105 frames.
TEST_F(SplashTest, TheBarClimbsThroughItsCeilingsAndTheGameSceneOpensOnlyWhenItIsFull) {
    AdsController::Instance()->IsInitialized = true;
    float last = 0.0f, lastCeiling = 0.0f;
    int frames = 0;
    bool doneSeen = false;
    // The limit of 600 frames, ten seconds, turns a splash that gets stuck into a failed assertion
    // instead of an endless loop.
    while (!InGameScene() && frames < 600) {
        Frames(1);
        ++frames;
        // The scene may have changed during the frame just run, and the bar went with it. Leaving
        // here keeps in `last` the value of the final frame on which the bar existed.
        if (InGameScene()) break;
        EXPECT_GE(bar->currentProgress, last) << "the bar never moves back";
        EXPECT_GE(bar->maxProgress, lastCeiling) << "the ceiling never comes down";
        EXPECT_LE(bar->currentProgress, bar->maxProgress + 1e-6f);
        // One frame may add 0.8 / 60, about 0.0133. The small extra allows for float rounding.
        EXPECT_LE(bar->currentProgress - last, 0.8f / 60.0f + 1e-5f) << "at the bar's own speed";
        EXPECT_FLOAT_EQ(bar->loadingFillImage->fillAmount, bar->currentProgress);
        last = bar->currentProgress;
        lastCeiling = bar->maxProgress;
        doneSeen |= bar->isCanvasLoadDone;
    }
    ASSERT_TRUE(InGameScene());
    // The done flag can be raised on the same frame that swaps the scene, where the loop no longer
    // reads it, so a full bar is accepted as well.
    EXPECT_TRUE(doneSeen || last >= 1.0f);
    EXPECT_GE(last, 1.0f) << "activation waits for the full bar";
    // 0.5 s before loading, then 1.0 at 0.8 a second: about 1.75 s, even though the load itself is instant.
    EXPECT_NEAR(frames, 105 + 2, 4);
    EXPECT_TRUE(GameManager::Instance()->HasUserData()) << "the record was loaded behind the bar";
    EXPECT_TRUE(GameManager::Instance()->gameObject->ActiveInHierarchy()) << "the splash's managers live on";
}

// Runs the splash twice and notes the frame on which stage 3, the ad wait, is first seen and the
// frame on which stage 4 or later is reached. The difference between the two is the length of the
// wait.
TEST_F(SplashTest, TheAdWaitLastsAtMostFourSecondsAndNothingWhenAdsAreReady) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ads ready" : "ads never start");
        // The first round used up the fixture's splash, so the second needs a new engine. The old
        // one is destroyed before the next is built, so the two do not exist side by side. Only
        // `splash` is looked up again, since this test does not read `bar`.
        if (!ready) {
            engine.reset();
            engine = std::make_unique<platform::Engine>();
            platform::SceneManager::SwitchNow("splash");
            splash = scene().FindFirst<SplashController>();
        }
        int atWait = -1, pastWait = -1;
        for (int f = 0; f < 600 && pastWait < 0; ++f) {
            // Written before each frame and through a fresh Instance(), so the wanted value is in
            // place from the first frame of either round.
            AdsController::Instance()->IsInitialized = ready;
            Frames(1);
            if (splash && splash->stage == 3 && atWait < 0) atWait = f;
            if (splash && splash->stage >= 4) pastWait = f;
            if (!scene().FindFirst<SplashController>()) splash = nullptr;
        }
        // With ads ready, stage 3 is passed within a frame and is not seen between frames, so
        // atWait keeps its starting value of -1.
        if (ready) {
            EXPECT_EQ(atWait, -1) << "no frame spent waiting";
        } else {
            ASSERT_GE(atWait, 0);
            // Four seconds at 60 frames a second are 240 frames. Two frames either way are allowed
            // for where the wait starts and ends within a frame.
            EXPECT_NEAR(pastWait - atWait, 240, 2);
        }
    }
}

TEST_F(SplashTest, ABadBarSpeedIsRefusedAndAGameSceneThatCannotLoadEndsTheRun) {
    // Caught by hand because the message is checked too. The ADD_FAILURE line is reached only if
    // no exception was thrown.
    try {
        platform::Instantiate(*platform::Template::FromJson("splash.json", nlohmann::json::parse(R"(
            {"id": "s", "components": [{"type": "CanvasSplashController", "loadingFakeSpeed": 0}]})")));
        ADD_FAILURE() << "a bar that never fills was accepted";
    } catch (const platform::TemplateError& e) {
        // The search text begins in the middle of the quoted field name, so it ties the name to
        // the reason and leaves open what the message says before them.
        EXPECT_NE(std::string(e.what()).find("loadingFakeSpeed\": the loading bar's speed must be above 0"),
                  std::string::npos)
            << e.what();
    }
    // Changed before the test runs its first frame, so the splash still has its loading ahead of
    // it and meets the wrong name there.
    splash->gameScene = "NoSuchScene";
    for (int f = 0; f < 300 && !platform::Application::quitRequested; ++f) Frames(1);
    // Quitting is recorded in static fields and does not stop the process, which is why the code
    // and the message can be read afterwards.
    EXPECT_TRUE(platform::Application::quitRequested);
    EXPECT_EQ(platform::Application::quitCode, 2);
    EXPECT_NE(platform::Application::quitMessage.find("scenes/NoSuchScene.json"), std::string::npos)
        << platform::Application::quitMessage;
}

// ---- home and the in-level interface ----

class ScreensTest : public testing_support::GameSceneTest {
  protected:
    // The base class has to build the game scene first, because both lookups search in it.
    void SetUp() override {
        GameSceneTest::SetUp();
        ui = UIController::Instance();
        home = scene().FindFirst<HomeController>();
        ASSERT_NE(home, nullptr);
    }
    // Adding 0.5 rounds to the nearest frame. Without it a product such as 95.99 would be cut to
    // 95 frames instead of 96.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    UIController* ui = nullptr;
    HomeController* home = nullptr;
};

// Checks the entrance on the first activation and again after a visit to a level. The second run
// would miss its places if the slide took its targets from wherever the elements stood when it
// began, instead of from the layout.
TEST_F(ScreensTest, HomeSlidesInFromItsLaidOutPlacesOncePerActivation) {
    Frames(1);
    EXPECT_EQ(home->refreshes, 1) << "activation and the first frame refresh once";
    platform::RectTransform* play = home->playBtn.Get();
    // Despite its name, this variable holds the logo's transform.
    platform::RectTransform* shop = home->logo.Get();
    const glm::vec2 playAt{0, -690}, logoAt{0, 600};
    // The start is y = -690 - 1000 = -1690. The tolerance of 60 covers the distance already
    // travelled on the first frame.
    EXPECT_NEAR(play->anchoredPosition.y, playAt.y - 1000, 60) << "it starts a distance away, below";
    Seconds(1.6f);
    // Compared exactly, so the slide has to finish on the laid-out place itself and not merely
    // close to it.
    EXPECT_EQ(play->anchoredPosition, playAt);
    EXPECT_EQ(shop->anchoredPosition, logoAt);
    EXPECT_EQ(home->HomePlayer->AnimationName(), "home-idle");

    // Played and back home: the same entrance from the same places.
    LevelController::Instance()->StartPlay();
    Frames(2);
    // Set before the home screen opens so that its refresh reads it. The stored level counts from
    // zero, so 4 is shown as LEVEL 5.
    platform::Prefs::SetInt("Current Level", 4);
    LevelController::Instance()->OpenHomeScreen();
    Frames(1);
    EXPECT_EQ(home->refreshes, 2);
    EXPECT_EQ(home->levelText->text, "LEVEL 5");
    EXPECT_EQ(home->HomePlayer->AnimationName(), "fly");
    Seconds(1.6f);
    EXPECT_EQ(play->anchoredPosition, playAt);
    EXPECT_EQ(shop->anchoredPosition, logoAt);

    // The event is raised directly, without a purchase, so this tests only how the home screen
    // reacts to it.
    GameManager::OnChangeSkin.Invoke("3");
    EXPECT_EQ(home->HomePlayer->SkinName(), "3") << "a skin bought in the shop shows at once";
    EXPECT_EQ(home->HomePlayer->AnimationName(), "fly");
}

// After its entrance the home character keeps switching happy animations,
// in the skin the player wears, also across a skin change and a visit to a level.
TEST_F(ScreensTest, TheHomeCharacterDancesInTheWornSkin) {
    gm->AddSkin("2");
    gm->ChangeSkin("2");
    Seconds(1.2f);
    EXPECT_EQ(home->HomePlayer->AnimationName(), "home-idle") << "the entrance ends as before";
    const std::set<std::string> happy = {"dance-1", "dance-3", "run-happy", "walk"};
    std::set<std::string> shown;
    // Four samples three seconds apart go into a set, which drops repeats. Two different names are
    // enough to pass, so an animation may come up again, but a character stuck in one of them
    // fails.
    for (int i = 0; i < 4; ++i) {
        Seconds(3.0f);
        shown.insert(home->HomePlayer->AnimationName());
    }
    for (const auto& name : shown) EXPECT_TRUE(happy.count(name)) << name;
    EXPECT_GE(shown.size(), 2u);
    EXPECT_EQ(home->HomePlayer->SkinName(), "2");
    LevelController::Instance()->StartPlay();
    Frames(2);
    // The skin changes while a level is open, so the home screen has to show the new one when it
    // comes back.
    gm->AddSkin("3");
    gm->ChangeSkin("3");
    GameManager::OnChangeSkin.Invoke("3");
    LevelController::Instance()->OpenHomeScreen();
    // Above, the first happy animation was playing by 1.2 + 3.0 = 4.2 s after the entrance began.
    // 4.5 s leaves a little room.
    Seconds(4.5f);
    EXPECT_TRUE(happy.count(home->HomePlayer->AnimationName())) << "restarted with the home screen";
    EXPECT_EQ(home->HomePlayer->SkinName(), "3");
}

// Follows the panel's alpha through a full fade, then interrupts a close with an open, then closes
// without a fade. A step is 2.5 / 60, so 24 steps make 1.0 and 23 steps reach only about 0.958.
TEST_F(ScreensTest, SettingsFadeInFourTenthsAndAQuickCloseThenOpenEndsOpen) {
    ui->OpenGUI();
    auto* group = ui->m_GUI->GetComponent<platform::CanvasGroup>();
    EXPECT_TRUE(GameController::Instance()->isSettingOpen);
    Frames(22);  // the first step came at once: 23 of the 24 steps of 2.5 x 1/60
    EXPECT_LT(group->alpha, 1.0f);
    // The first of these frames takes the 24th step. The second allows for the float sum landing
    // just short of 1.
    Frames(2);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    ui->CloseGUI();
    // Six frames are well short of the 24 steps of a fade, so the close is still running when the
    // panel opens again. Left running, it would switch the panel off at its end, and the second of
    // waiting below is long enough to show that.
    Frames(6);
    ui->OpenGUI();
    Seconds(1.0f);
    EXPECT_TRUE(ui->m_GUI->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "the close's fade ended with the new open";
    EXPECT_TRUE(GameController::Instance()->isSettingOpen);
    ui->CloseGUI();
    Seconds(0.5f);
    EXPECT_FALSE(ui->m_GUI->ActiveSelf());
    EXPECT_FALSE(GameController::Instance()->isSettingOpen);

    ui->OpenGUI();
    ui->TurnOffText();  // neither result screen shows: both stay off, the panel closes at once
    EXPECT_FALSE(ui->m_GUI->ActiveSelf());
    EXPECT_FALSE(ui->completeLevelUI->ActiveSelf());
    EXPECT_FALSE(ui->failLevelUI->ActiveSelf());
    EXPECT_FALSE(GameController::Instance()->isSettingOpen);
}

TEST_F(ScreensTest, TheFailScreenBouncesInAgainEachTimeItOpens) {
    LevelController::Instance()->StartPlay();
    auto* popup = ui->failLevelUI->GetComponent<LevelFailPopup>();
    for (int round = 0; round < 2; ++round) {
        ui->ShowRestartLevelButton();
        Frames(1);
        EXPECT_LT(popup->RestartBtn->transform().LocalScale().x, 0.01f) << "round " << round;
        EXPECT_GT(popup->FailText->anchoredPosition.y, 1900.0f) << "round " << round;
        Seconds(2.0f);
        EXPECT_FLOAT_EQ(popup->FailImage->transform().LocalScale().x, 1.5f);
        EXPECT_FLOAT_EQ(popup->SkipBtn->transform().LocalScale().x, 1.25f);
        EXPECT_FLOAT_EQ(popup->RestartBtn->transform().LocalScale().x, 0.75f);
        EXPECT_FLOAT_EQ(popup->HomeBtn->transform().LocalScale().x, 1.0f);
        EXPECT_EQ(popup->FailText->anchoredPosition, glm::vec2(0, 772));
        ui->TurnOffText();
        Seconds(0.5f);
        EXPECT_FALSE(ui->failLevelUI->ActiveSelf());
    }
}

TEST_F(ScreensTest, CompletingSpawnsTwoFireworksAndAChapterWithoutAPictureKeepsTheScreensOwn) {
    LevelController::Instance()->StartPlay();
    // One picture is left in the list, so chapter 5 lies outside it whether chapters are counted
    // from 0 or from 1.
    ui->completeLevelSprite.resize(1);
    LevelController::Instance()->realChap = 5;  // past the list
    const std::string picture = ui->completeImage->sprite;
    const size_t before = scene().ObjectCount();
    ui->ShowNextLevelButton();
    Frames(1);
    std::vector<glm::vec3> at;
    // The fireworks are found as children of their holder, and their positions are copied because
    // the objects are gone a few seconds later.
    for (platform::Transform* t : ui->fireworkHolder->transform.Children()) at.push_back(t->Position());
    // An assertion and not an expectation, since the lines below index both entries.
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x, -3.0f, 1e-4f);
    EXPECT_NEAR(at[1].x, 3.0f, 1e-4f);
    EXPECT_NEAR(at[0].y, 2.0f, 1e-4f);
    EXPECT_EQ(ui->completeImage->sprite, picture);
    EXPECT_TRUE(ui->completeLevelUI->ActiveInHierarchy());
    Seconds(3.1f);
    EXPECT_TRUE(ui->fireworkHolder->transform.Children().empty());
    // The count was taken before the fireworks were made, so their clean-up may not take other
    // objects along. One fewer is tolerated.
    EXPECT_GE(scene().ObjectCount(), before - 1);
}

TEST_F(ScreensTest, TheDailySpinCloseButtonWaitsThreeSecondsEachOpening) {
    // The popup's content comes with the prize wheel; its frame is made here.
    auto* popupObject = scene().CreateObject("SpinDailyPopup", &ui->gameObject->transform);
    popupObject->AddComponent<platform::RectTransform>();
    // The controller's own fields are pointed at these hand-made objects, so that its show and
    // close calls act on them.
    ui->SpinDailyPopup = popupObject->AddComponent<platform::CanvasGroup>();
    auto* close = scene().CreateObject("Close", &popupObject->transform);
    close->AddComponent<platform::RectTransform>();
    close->AddComponent<platform::Button>();
    ui->returnDailyBtn = close->AddComponent<platform::CanvasGroup>();
    ui->returnDailyBtn->alpha = 0.0f;

    // The first opening is closed after 2.0 s, before its button is due. Were its timer to live
    // on, it would run out at 3.0 s, which is 0.4 s into the second opening, and the button would
    // show far too early.
    ui->ShowDailySpinPopup();
    Seconds(2.0f);
    ui->CloseDailySpinPopup();
    Seconds(0.6f);
    EXPECT_FALSE(popupObject->ActiveSelf());
    ui->ShowDailySpinPopup();
    Seconds(2.9f);
    EXPECT_FLOAT_EQ(ui->returnDailyBtn->alpha, 0.0f) << "the earlier opening's fade did not come through";
    EXPECT_EQ(platform::UiModule::PickAt({540, 960}), nullptr) << "hidden, the close button takes no press";
    // This makes 3.4 s since the second opening: the three-second wait and 0.4 s for the button to
    // fade in.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(ui->returnDailyBtn->alpha, 1.0f);
}

}  // namespace

namespace {

TEST_F(ScreensTest, NoticesShowForTheirTimeAndGoAway) {
    ui->noAdsText();
    EXPECT_TRUE(ui->notAbText->gameObject->ActiveInHierarchy());
    Seconds(1.9f);
    EXPECT_TRUE(ui->notAbText->gameObject->ActiveInHierarchy());
    // Seen at 1.9 s and gone at 2.1 s, so the notice has to last about two seconds.
    Seconds(0.2f);
    EXPECT_FALSE(ui->notAbText->gameObject->ActiveSelf());

    ui->ShowNoCoinText();
    Frames(12);
    EXPECT_TRUE(ui->noCoinText->gameObject->ActiveInHierarchy());
    Seconds(2.2f);
    EXPECT_FALSE(ui->noCoinText->gameObject->ActiveSelf()) << "its animation hides it again";
    ui->SkipLevel();  // a wrongly bound button: logged, nothing else
    EXPECT_FALSE(ui->failLevelUI->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(SplashTest, TheGameSceneHasItsNameAndReloadsWithoutSecondManagers) {
    AdsController::Instance()->IsInitialized = true;
    // Five seconds at most. The splash needs about 107 frames when the ads are ready.
    for (int f = 0; f < 300 && !InGameScene(); ++f) Frames(1);
    ASSERT_TRUE(InGameScene());
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "SampleScene");
    // The argument carries only a type. The null pointers passed below are not dereferenced, and T
    // is the type they point to.
    auto count = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return scene().FindAll<T>().size();
    };
    // The id is kept instead of the pointer, because the reload destroys the controller and a new
    // one could be given the same address.
    const uint64_t firstLevel = scene().FindFirst<LevelController>()->InstanceId();
    // The counts are taken before each reload, so the second round checks the outcome of the first
    // reload. The outcome of the second is checked below the loop.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(count((GameManager*)nullptr), 1u) << "round " << round;
        EXPECT_EQ(count((AdsController*)nullptr), 1u) << "round " << round;
        EXPECT_EQ(count((FirebaseManager*)nullptr), 1u) << "round " << round;
        EXPECT_EQ(count((UIController*)nullptr), 1u) << "round " << round;
        platform::SceneManager::ReloadActiveScene();
        Frames(2);
    }
    ASSERT_NE(scene().FindFirst<LevelController>(), nullptr);
    EXPECT_NE(scene().FindFirst<LevelController>()->InstanceId(), firstLevel)
        << "the reload built the scene anew";
    EXPECT_TRUE(GameManager::Instance()->HasUserData()) << "the record lives on";
}

}  // namespace

// A popup's dim takes the presses meant for what it covers: a tap where a
// home button shows through the wheel, the shop or the settings presses
// nothing, also on the frame the popup opens.
TEST_F(ScreensTest, APopupsDimStopsTapsOnTheHomeButtonsBeneath) {
    app::AddGameModules(*engine, true, nullptr);
    auto* shop = scene().FindFirst<ShopController>();
    ASSERT_NE(shop, nullptr);
    // `pressed` looks for the effect of the button beneath, not of the popup. The wheel, for
    // example, covers the shop button, so a tap that got through would show as an open shop.
    struct Case {
        const char* popup;
        std::function<void()> open;
        const char* beneath;
        std::function<bool()> pressed;
    } cases[] = {
        {"wheel", [&] { ui->ShowDailySpinPopup(); }, "ShopButton", [&] { return shop->IsOpen(); }},
        {"shop", [&] { shop->OpenShop(); }, "SpinDailyButton",
         [&] { return ui->SpinDailyPopup->gameObject->ActiveInHierarchy(); }},
        {"settings", [&] { ui->OpenGUI(); }, "PlayButton",
         [&] { return !ui->homeScreen->ActiveInHierarchy(); }},
    };
    // Waits for the home screen's entrance to end, because the positions found below must be where
    // the buttons stay.
    Seconds(1.6f);
    // Tapped once the popup shows; pressed on the very frame it starts to fade
    // in (still fully transparent); and held from before, released on that frame.
    enum class When { Shown, PressOpening, ReleaseOpening };
    for (const When when : {When::Shown, When::PressOpening, When::ReleaseOpening})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.popup) + " case " + std::to_string(static_cast<int>(when)));
            glm::vec2 at;
            // Looked up while the popup is still closed. It also shows that the case before has
            // left the button visible again.
            ASSERT_NE(platform::UiModule::FindVisible(c.beneath, &at), nullptr);
            // The press gets a frame of its own while the button is still uncovered. The release
            // is then fed without a frame after open(), so it is handled on the popup's first
            // frame.
            if (when == When::ReleaseOpening) {
                platform::Input::Feed(platform::PointerType::Down, at);
                Frames(1);
                c.open();
            } else {
                // For PressOpening no frame runs between open() and the press, so both fall on the
                // same frame.
                c.open();
                if (when == When::Shown) Seconds(1.0f);
                platform::Input::Feed(platform::PointerType::Down, at);
                Frames(1);
            }
            platform::Input::Feed(platform::PointerType::Up, at);
            Frames(2);
            EXPECT_FALSE(c.pressed()) << c.beneath << " took the tap through the " << c.popup;
            // Closed again for the next case.
            if (ui->SpinDailyPopup->gameObject->ActiveSelf()) ui->CloseDailySpinPopup();
            if (shop->IsOpen()) shop->CloseShop();
            if (ui->m_GUI->ActiveSelf()) ui->CloseGUI();
            Seconds(1.5f);
        }
}

// Home on the failure panel, then at once its restart button while the panel
// fades away: the fading panel takes no more taps, so no chapter starts
// under the home screen (it used to, and played on unseen beside the next one).
TEST_F(ScreensTest, AFadingPanelTakesNoTapsAndPlayNeverLeavesAChapterBehind) {
    app::AddGameModules(*engine, true, nullptr);
    // The position is looked up at the moment of the tap, so a panel in the middle of its fade
    // must still be found. A failed ASSERT leaves only this lambda and not the test.
    auto tap = [&](const char* name) {
        glm::vec2 at;
        ASSERT_NE(platform::UiModule::FindVisible(name, &at), nullptr) << name;
        platform::Input::Feed(platform::PointerType::Down, at);
        Frames(1);
        platform::Input::Feed(platform::PointerType::Up, at);
        Frames(1);
    };
    Seconds(1.6f);
    LevelController* level = LevelController::Instance();
    level->StartPlay();
    Frames(2);
    // Sets the failed state directly instead of playing a chapter badly. The wait after it gives
    // the panel time to open and its buttons time to settle.
    GameController::Instance()->isLevelFalse = true;
    Seconds(3.0f);
    ASSERT_TRUE(ui->failLevelUI->ActiveInHierarchy());
    tap("HomeButton");
    tap("RestartButton");
    Frames(1);
    EXPECT_TRUE(ui->homeScreen->ActiveInHierarchy());
    EXPECT_FALSE(level->pre_chap) << "a chapter was started under the home screen";

    // Play with a chapter somehow still there drops it first.
    level->StartPlay();
    Frames(1);
    // A Ref turns false once its object is destroyed, which is what the check below relies on. A
    // raw pointer could not tell.
    platform::Ref<platform::GameObject> first = level->pre_chap;
    level->StartPlay();
    Frames(1);
    EXPECT_FALSE(first) << "the earlier chapter plays on";
    EXPECT_TRUE(level->pre_chap);
}

// The settings rows take a tap anywhere on them, on the icon, the label or
// the switch, and a drag along the switch; the switch shows the state.
TEST_F(ScreensTest, TheSettingsRowsToggleOnTheIconTheLabelAndTheSwitch) {
    app::AddGameModules(*engine, true, nullptr);
    Seconds(1.6f);
    ui->OpenGUI();
    Seconds(0.6f);
    SFXManager* sfx = SFXManager::Instance();
    auto press = [&](glm::vec2 at, glm::vec2 to) {
        platform::Input::Feed(platform::PointerType::Down, at);
        Frames(1);
        platform::Input::Feed(platform::PointerType::Move, (at + to) * 0.5f);
        Frames(1);
        platform::Input::Feed(platform::PointerType::Up, to);
        Frames(1);
    };
    struct Case {
        const char* element;
        glm::vec2 drag;  // screen pixels the finger moves before it lifts
        const char* key;
        int SFXManager::*value;
    };
    const Case cases[] = {
        {"SoundSlider", {0, 0}, "Sound", &SFXManager::soundSliderValue},
        {"SoundSlider", {-60, 0}, "Sound", &SFXManager::soundSliderValue},
        {"SoundText", {0, 0}, "Sound", &SFXManager::soundSliderValue},
        {"SoundButton", {0, 0}, "Sound", &SFXManager::soundSliderValue},
        {"MusicSlider", {0, 0}, "Music", &SFXManager::musicSliderValue},
        {"MusicText", {0, 0}, "Music", &SFXManager::musicSliderValue},
        {"MusicButton", {40, 0}, "Music", &SFXManager::musicSliderValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.drag.x != 0 ? " dragged" : " tapped"));
        glm::vec2 at;
        ASSERT_NE(platform::UiModule::FindVisible(c.element, &at), nullptr);
        const int before = sfx->*c.value;
        press(at, at + c.drag);
        EXPECT_EQ(sfx->*c.value, 1 - before);
        EXPECT_EQ(platform::Prefs::GetInt(c.key, 1), 1 - before);
        auto* slider = scene().FindByName(std::string(c.key) + "Slider")->GetComponent<platform::Slider>();
        EXPECT_EQ(slider->Value(), static_cast<float>(1 - before)) << "the switch shows it";
    }
    EXPECT_TRUE(ui->m_GUI->ActiveSelf()) << "no tap closed the panel";
}

/*
 * Runs the start-up steps as one sequence while a second one fills the loading bar. They meet in
 * two fields of CanvasSplashController: InitializeScene raises maxProgress as steps finish, and
 * StartLoading sets isCanvasLoadDone once the bar is full. The game scene is loaded with
 * activation held back and released only after that flag is set. A load error ends the application
 * through FailLoad.
 */
#include "ui/SplashController.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "economy/GameUtils.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiTweens.h"
#include "services/AdsController.h"
#include "services/Services.h"

platform::Sequence CanvasSplashController::StartLoading() {
    if (loadingFillImage) loadingFillImage->SetFillAmount(currentProgress);
    isCanvasLoadDone = false;
    while (true) {
        // Fullness is tested before the bar advances, so the step that reaches 1 is followed by
        // one more wait before the flag is set.
        if (currentProgress >= 1.0f) {
            isCanvasLoadDone = true;
            co_return;
        }
        // The clamp stops the bar exactly at the ceiling, where it waits for the next raise. At
        // speed 0.8, reaching a ceiling of 0.3 from empty takes 0.375 s. A ceiling below the
        // current progress does not pull the bar back.
        if (currentProgress <= maxProgress) {
            currentProgress =
                std::clamp(currentProgress + platform::Time::deltaTime * loadingFakeSpeed, 0.0f, maxProgress);
            if (loadingFillImage) loadingFillImage->SetFillAmount(currentProgress);
        }
        co_await platform::EndOfFrame();
    }
}

void CanvasSplashController::SetProgress(float value) {
    // Only the picture changes; currentProgress is untouched, so StartLoading's next step paints
    // over this value.
    if (loadingFillImage) loadingFillImage->SetFillAmount(value);
}

void SplashController::OnStart() {
    if (moveOnStart) StartUIMove();
    StartSequence(InitializeScene());
}

void SplashController::FailLoad(const std::string& error) {
    platform::Log::Error("The game scene could not be loaded: " + error);
    platform::Application::Quit(2, "the game scene could not be loaded: " + error);
}

platform::Sequence SplashController::InitializeScene() {
    // The splash scene must contain a CanvasSplashController whose OnCreate has already run, since
    // the instance is used without a test.
    CanvasSplashController* bar = CanvasSplashController::Instance();
    bar->StartSequence(bar->StartLoading());
    stage = 0;
    co_await platform::Seconds(0.5f);
    std::shared_ptr<platform::AsyncOperation> load = platform::SceneManager::LoadSceneAsync(gameScene);
    // Activation is held back before the sequence first yields after starting the load, so the
    // game scene cannot open ahead of the steps below.
    load->allowSceneActivation = false;
    stage = 1;
    // User data that is already present is kept; it is read from storage only when there is none.
    if (GameManager* gm = GameManager::Instance())
        if (!gm->HasUserData()) gm->SetUserData(QuorlanCustom::GameUtilsCustom::LoadPlayerData());
    bar->SetMaxProgress(0.3f);
    stage = 2;
    if (FirebaseManager* fb = FirebaseManager::Instance()) fb->Initialize();
    bar->SetMaxProgress(0.6f);
    stage = 3;
    AdsController* ads = AdsController::Instance();
    // Waits for ads for at most about 4 s of frame time, then carries on without them. The
    // instance is fetched again each frame because the controller may appear during the wait.
    while (!(ads && ads->IsInitialized) && adsWaitCounter < 4.0f) {
        adsWaitCounter += platform::Time::deltaTime;
        co_await platform::EndOfFrame();
        ads = AdsController::Instance();
    }
    bar->SetMaxProgress(0.8f);
    stage = 4;
    while (!load->isDone) {
        if (!load->error.empty()) {
            FailLoad(load->error);
            co_return;
        }
        // Progress of 0.9 counts as loaded but not yet activated. If the load is still not done a
        // frame later this block runs again without delay, because isCanvasLoadDone stays true.
        if (load->progress >= 0.9f) {
            bar->SetMaxProgress(1.0f);
            co_await platform::Until([bar] { return bar->isCanvasLoadDone; });
            stage = 5;
            load->allowSceneActivation = true;
        }
        co_await platform::NextFrame();
    }
    // A load can finish and carry an error at once, which ends the loop before its own check sees
    // it.
    if (!load->error.empty()) FailLoad(load->error);
}

void SplashController::StartUIMove() {
    using platform::Ease;
    auto move = [](const platform::Ref<platform::RectTransform>& r, glm::vec2 to, std::optional<Ease> ease) {
        if (!r) return;
        platform::Tween t = platform::DOAnchorPos(*r, to, 1.0f);
        // With no ease given, as for playerRun and monsterChase, the tween keeps its default one.
        if (ease) t.Ease(*ease);
    };
    move(titleLogo, {0, -322}, Ease::InOutBounce);
    move(loadingBar, {0, 1090}, Ease::InOutBounce);
    move(DunmereLogo, {260, 272}, Ease::InOutBounce);
    move(OstrelLogo, {-260, 272}, Ease::InOutBounce);
    move(playerRun, {-167.04f, -336}, std::nullopt);
    move(monsterChase, {271.68f, -336}, std::nullopt);
}

LR_REGISTER(CanvasSplashController,
            f.Custom("loadingFakeSpeed",
                     [](CanvasSplashController& c, const nlohmann::json& j, platform::LoadContext& ctx) {
                         platform::FieldReader<float>::Read(j, c.loadingFakeSpeed, ctx);
                         // Written as a negated comparison so that NaN is refused along with zero
                         // and negative speeds.
                         if (!(c.loadingFakeSpeed > 0.0f))
                             ctx.Fail("the loading bar's speed must be above 0 (the bar would never fill)");
                     });
            f("loadingFillImage", &CanvasSplashController::loadingFillImage);)
LR_REGISTER(SplashController, f("titleLogo", &SplashController::titleLogo);
            f("playerRun", &SplashController::playerRun); f("monsterChase", &SplashController::monsterChase);
            f("loadingBar", &SplashController::loadingBar); f("DunmereLogo", &SplashController::DunmereLogo);
            f("OstrelLogo", &SplashController::OstrelLogo); f("gameScene", &SplashController::gameScene);
            f("moveOnStart", &SplashController::moveOnStart);)

// The splash scene: the title, the two logos, the player running from the
// monster and the loading bar. The game scene loads behind it with its
// activation held back; the bar advances at a fixed speed towards ceilings
// the loading steps raise, and the game scene opens once the bar is full.
#pragma once

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/templates/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

class CanvasSplashController : public platform::Singleton<CanvasSplashController> {
    LR_COMPONENT(CanvasSplashController)
  public:
    bool isCanvasLoadDone = false;
    // Fill units a second; a positive scene setting (the data is refused otherwise).
    float loadingFakeSpeed = 0.8f;
    platform::Ref<platform::Image> loadingFillImage;
    float currentProgress = 0.0f;
    float maxProgress = 0.0f;

    void OnCreate() override { StoreAsInstance(); }
    platform::Sequence StartLoading();
    void SetMaxProgress(float value) { maxProgress = value; }
    void SetProgress(float value);
};

class SplashController : public platform::Component {
    LR_COMPONENT(SplashController)
  public:
    float adsWaitCounter = 0.0f;
    platform::Ref<platform::RectTransform> titleLogo;
    platform::Ref<platform::RectTransform> playerRun;
    platform::Ref<platform::RectTransform> monsterChase;
    platform::Ref<platform::RectTransform> loadingBar;
    platform::Ref<platform::RectTransform> DunmereLogo;
    platform::Ref<platform::RectTransform> OstrelLogo;
    // The scene the splash opens ("SampleScene").
    std::string gameScene = "SampleScene";
    // The splash scene plays its layout animation when it starts.
    bool moveOnStart = false;

    void OnStart() override;
    platform::Sequence InitializeScene();
    void StartUIMove();

    // The loading step reached (for reports and tests): 0 bar started ... 5 activating.
    int stage = 0;

  private:
    void FailLoad(const std::string& error);
};

// The in-level interface: level caption, coin counter, settings panel, the
// fail and complete screens, the notices and the daily-spin popup. Screens
// fade in and out through their canvas groups (2.5 alpha a second); a new
// fade of a group ends the one it replaces.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/templates/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

class UIController : public platform::Singleton<UIController> {
    LR_COMPONENT(UIController)
  public:
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Text> moneyText;
    platform::Ref<platform::Text> noCoinText;
    platform::Ref<platform::Text> notAbText;
    platform::Ref<platform::Image> coinImage;
    platform::Ref<platform::GameObject> failLevelUI;
    platform::Ref<platform::GameObject> completeLevelUI;
    platform::Ref<platform::GameObject> homeScreen;
    platform::Ref<platform::Button> nextLevelBtn;
    platform::Ref<platform::Button> rewardBonusButton;
    platform::Ref<platform::Text> notReadyText;
    platform::Ref<platform::GameObject> m_GUI;
    platform::Ref<platform::GameObject> coinHolder;
    std::vector<std::string> endLevelImage;
    platform::TemplateRef fireworkEffect;
    // Where the fireworks show: spawned copies become its children, so they
    // draw over the screens (a canvas of its own order).
    platform::Ref<platform::GameObject> fireworkHolder;
    platform::Ref<platform::Image> completeImage;
    platform::Ref<platform::Image> failImage;
    std::vector<std::string> completeLevelSprite;
    platform::Ref<platform::GameObject> SettingBtn;
    platform::Ref<platform::GameObject> equipSkinBtn;
    platform::Ref<platform::GameObject> GetProcessSkinBtn;
    platform::Ref<platform::GameObject> equipDailySkinBtn;
    platform::Ref<platform::GameObject> GetDailySkinBtn;
    platform::Ref<platform::CanvasGroup> SpinDailyPopup;
    platform::Ref<platform::CanvasGroup> returnDailyBtn;

    void OnCreate() override;
    void OnDestroy() override;

    void TurnOffText();
    void OpenGUI();
    void CloseGUI();
    // The settings panel's fullscreen button: the window (or the page) in or out of fullscreen.
    void ToggleFullscreen();
    void SkipLevel();
    void ShowNextLevelButton();
    void ShowRestartLevelButton();
    void noAdsText();
    void LoadPlayerMoneyData();
    void ShowNoCoinText();
    void ShowDailySpinPopup();
    void CloseDailySpinPopup();

    // Fades of a screen's canvas group (public for the reward screens).
    void FadeIn(platform::GameObject* object);
    void FadeOut(platform::GameObject* object);

    int restartPanelsShown = 0;
    int nextPanelsShown = 0;

  private:
    platform::Sequence StartFadeIn(platform::Ref<platform::CanvasGroup> group);
    platform::Sequence StartFadeOut(platform::Ref<platform::CanvasGroup> group);
    platform::Sequence showNotAbText();
    platform::Sequence ShowReturnDailyButton();
    void StartFade(platform::CanvasGroup& group, platform::Sequence sequence);
    void SetLevelCaption();

    std::map<uint64_t, platform::SequenceHandle> fades_;  // by canvas group id
    platform::SequenceHandle returnDailyFade_;
    size_t moneyToken_ = 0;
};

// The fail screen's entrance: each time it opens its picture, caption and
// buttons bounce in; each time it closes they are put back at once.
class LevelFailPopup : public platform::Component {
    LR_COMPONENT(LevelFailPopup)
  public:
    platform::Ref<platform::RectTransform> FailImage;
    platform::Ref<platform::RectTransform> FailText;
    platform::Ref<platform::RectTransform> SkipBtn;
    platform::Ref<platform::RectTransform> RestartBtn;
    platform::Ref<platform::RectTransform> HomeBtn;

    void OnEnable() override;
    void OnDisable() override;
};

// An optional frame-rate readout.
class FpsControl : public platform::Component {
    LR_COMPONENT(FpsControl)
  public:
    platform::Ref<platform::Text> FpsText;
    float pollingTime = 1.0f;
    float time = 0.0f;
    int frameCount = 0;
    void Update() override;
};

// The in-level interface: level caption, coin counter, settings and the
// fail and complete screens.
#pragma once

#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"
#include "platform/ui/Widgets.h"

class UIController : public platform::Singleton<UIController> {
    LR_COMPONENT(UIController)
  public:
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::GameObject> coinHolder;
    platform::Ref<platform::GameObject> homeScreen;
    platform::Ref<platform::GameObject> SettingBtn;
    platform::Ref<platform::Button> nextLevelBtn;
    platform::Ref<platform::Button> rewardBonusButton;
    platform::Ref<platform::GameObject> completeLevelUI;
    platform::Ref<platform::GameObject> failLevelUI;

    void ShowRestartLevelButton();
    void ShowNextLevelButton();
    void TurnOffText();
    void OpenGUI();
    void CloseGUI();

    int restartPanelsShown = 0;
    int nextPanelsShown = 0;
};

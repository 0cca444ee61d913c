// The publisher SDK's template dialogs: one canvas ("UIs/UICanvas") holding a
// popup per kind; ShowDialog spawns a copy and shows the popup of one kind.
// The rate popup holds the stars.
#pragma once

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/templates/Registry.h"

namespace Quorlan {

enum class PopupType : int {
    SIMPLE = 0,
    LACK_OF_RESOURCE = 1,
    PROGRESS = 2,
    CONFIRM_PURCHASED = 3,
    BONUS = 4,
    REWARD = 5,
    RATE = 6,
    UPDATE = 7,
    CONNECTION_REQUIRED = 8,
};

// "UPDATE", "RATE"... as the enum spells it.
std::string PopupTypeName(PopupType type);

class QuorPopup : public platform::Component {
    LR_COMPONENT(QuorPopup)
  public:
    // Set in template data as "popupType" ("type" names the component there).
    PopupType type = PopupType::SIMPLE;
    bool isCloseable = true;
};

class PopupController : public platform::Component {
    LR_COMPONENT(PopupController)
  public:
    void OnStart() override { UpdateUI(); }
    void UpdateUI();

    void OnClose();
    void CloseApplication();
    void ResetScene();
    void UpdateClick();
    void OnRateButtonClick() {}
    void OnUpdateButtonClick() {}

    std::vector<platform::Ref<QuorPopup>> m_Pops;
    platform::Ref<platform::GameObject> m_ButtonClose;
    PopupType m_Type = PopupType::SIMPLE;
};

class RateItemHandler : public platform::Component {
    LR_COMPONENT(RateItemHandler)
  public:
    void OnClick() { OnRateClick.Invoke(m_Index); }
    void SetEnable(bool isEnable);

    platform::Ref<platform::GameObject> m_EnableSprite;
    platform::Ref<platform::GameObject> m_DisableSprite;
    int m_Index = 0;
    bool m_IsEnable = false;
    platform::Event<int> OnRateClick;
};

class RateController : public platform::Component {
    LR_COMPONENT(RateController)
  public:
    static constexpr int MINIMUM_RATE_SUBMIT = 4;

    void OnStart() override;
    void OnDestroy() override;
    void OnRateItemClick(int index);
    // The submit button.
    void Rate();
    int LitCount() const;

    std::vector<platform::Ref<RateItemHandler>> m_RateItems;

  private:
    std::vector<std::pair<platform::Ref<RateItemHandler>, platform::Event<int>::Token>> subscriptions_;
};

// A button of the dialog template, bound to one dialog operation by name:
// "OnClose", "CloseApplication", "ResetScene", "UpdateClick",
// "OnRateButtonClick", "OnUpdateButtonClick", "Rate" (the rate controller
// above it) or "OnClick" (the star on the same object).
class QuorButton : public platform::Component {
    LR_COMPONENT(QuorButton)
  public:
    void OnCreate() override;
    bool Run();
    std::string action;
};

}  // namespace Quorlan

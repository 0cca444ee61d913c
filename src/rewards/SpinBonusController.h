// The level-complete panel's show: the "complete" banner, the progress-skin
// meter, the count-up of the payout and the pointer sliding along the bonus
// bar (x2, x3, x5 zones), the bonus-by-ad and continue buttons; and the
// popup offering the skin the meter has reached.
#pragma once

#include <optional>

#include "economy/ShopItemData.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/templates/Registry.h"
#include "platform/tween/Easing.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

// The header names this type only inside a Ref, so the forward declaration is enough here; code
// that calls into the shop through that Ref needs the full definition.
class ShopController;

class SpinBonusController : public platform::Component {
    LR_COMPONENT(SpinBonusController)
  public:
    platform::Ref<platform::RectTransform> completeImage;
    platform::Ref<platform::CanvasGroup> SpinBonusCoin;
    platform::Ref<platform::RectTransform> leftBound;
    platform::Ref<platform::RectTransform> rightBound;
    platform::Ref<platform::RectTransform> point;
    platform::Ref<platform::Text> numCoinBonusText;
    platform::Ref<platform::Text> numCurrentCoinText;
    platform::Ref<platform::Button> rewardBonusBtn;
    platform::Ref<platform::Button> nextLevelBtn;
    platform::Ease EaseType = platform::Ease::OutBack;
    // Progress skin.
    platform::Ref<platform::GameObject> progressGroup;
    platform::Ref<platform::Image> imgProgressFill;
    platform::Ref<platform::Text> currentProcessText;
    platform::Ref<ShopController> shopController;
    // Inside this class the name means this field and hides the NewSkinPopup component type
    // declared below; write ::NewSkinPopup to reach the type. The field holds the popup's object,
    // not the component.
    platform::Ref<platform::GameObject> NewSkinPopup;
    platform::Ref<platform::SkeletonAnimation> newSkinAvatar;

    float slideSpeed = 3.0f;
    // These are stored positions, separate from the leftBound and rightBound references. Both
    // start at zero, as does m_Distance, so until they are filled in they describe a bar of no
    // length.
    glm::vec2 m_left{0.0f}, m_right{0.0f};
    float m_Distance = 0.0f;
    bool m_isTurnRight = true;
    int m_bonus_money = 0;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    int GetTheBonusMoney(float distanceToLeftBound) const;
    void ResetCompleteUI();
    // True once the pointer slides: the bonus button takes presses from then on.
    bool PointerRuns() const { return pointerRuns_; }
    // The bonus of the pointer's slot now.
    int BonusAtPointer() const;
    // The meter's step of a won level, made in the record when the level is
    // counted as won (the panel opens); LoadProgressSkin then shows it.
    void StepMeter();
    void LoadProgressSkin();
    // A skin the meter reached (100 % or more) and that was not answered
    // yet (owned by ad or declined) is offered now in the popup, over
    // whatever screen shows; false when there is none or the popup is open.
    bool OfferEarnedSkin();
    void ShowUnlockNewItemPopup(float current, const std::optional<ShopItemData>& unlockableItem);
    // Popup handlers (bound to the popup's buttons).
    void OnRewardNewSkinProcessAds();
    void OnEquipNewProcessSkin();
    void CloseRewardNewSkinPopup();
    void CloseEquipNewSkinPopup();
    void AddNewBuyableSkin();

  private:
    platform::Sequence PanelShow();
    platform::Sequence TurnLeftAndRight();
    platform::Sequence AddCoinSpin();
    platform::Sequence SpinBonus();
    std::optional<ShopItemData> AvailableItem() const;
    void HidePopup();
    // The meter starts again from 0 once its skin is answered.
    void SettleMeter();
    bool pointerRuns_ = false;
    bool meterStepped_ = false;
    float meterOld_ = 0.0f, meterCurrent_ = 0.0f;
    std::optional<ShopItemData> meterItem_;
};

class NewSkinPopup : public platform::Component {
    LR_COMPONENT(NewSkinPopup)
  public:
    // This is the way back from the popup to the controller that declares the public popup
    // handlers.
    platform::Ref<SpinBonusController> levelCompleteControl;
    platform::Ref<platform::GameObject> skinAnim;
    platform::Ref<platform::Button> rewardBtn;
    platform::Ref<platform::Button> skipBtn;
    platform::Ref<platform::Text> skipText;
    platform::Ease EaseType = platform::Ease::OutBack;
    platform::Ref<platform::CanvasGroup> NewSkinGroup;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void HideButtons();
};

// The home screen: the title logo, the level caption, the coin counter, the
// play, shop, no-ads and daily-spin buttons, and the character who flies in
// and lands by the tower. Every activation refreshes it and replays the
// entry; skin changes made elsewhere show at once.
#pragma once

#include "platform/anim/SkeletonAnimation.h"
#include "platform/templates/Registry.h"
#include "platform/tween/Easing.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

class HomeController : public platform::Component {
    LR_COMPONENT(HomeController)
  public:
    platform::Ref<platform::SkeletonAnimation> HomePlayer;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::RectTransform> coinHolder;
    platform::Ref<platform::RectTransform> logo;
    platform::Ref<platform::RectTransform> shopBtn;
    platform::Ref<platform::RectTransform> playBtn;
    platform::Ref<platform::RectTransform> noAdsBtn;
    platform::Ref<platform::RectTransform> spinDailyBtn;
    platform::Ease EaseType = platform::Ease::OutBack;
    int distance = 1000;
    float duration = 1.5f;

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

    void HomeRefreshEvent();
    glm::vec2 OriginPos() const { return m_originPos; }
    // Refreshes run so far (one per activation).
    int refreshes = 0;

  private:
    void OnPlayerChangeSkin(const std::string& skinID);
    void DoMoveSlider(platform::RectTransform* rect, int x, int y, float duration, platform::Ease ease);
    platform::Sequence JumpToTower();
    // A skin the progress meter reached and that was left unanswered is
    // offered once the entrance is over and no popup covers the screen.
    platform::Sequence OfferEarnedSkin();
    void SetCaption();

    glm::vec2 m_originPos{0.0f};
    platform::Ref<platform::RectTransform> playerRect;
    uint64_t skinToken_ = 0;
    bool refreshPending_ = false;
    platform::SequenceHandle offer_;
};

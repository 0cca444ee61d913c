// A button whose press asks for a reward ad (skip the level, get the offered
// skin): it takes presses only while a rewarded ad is ready. While it shows it
// follows the ad pacing's readiness events (subscribed when it is enabled,
// unsubscribed when it is disabled or goes); when it shows again it starts
// from the game manager's flag.
#pragma once

#include "platform/Event.h"
#include "platform/templates/Registry.h"
#include "platform/ui/Widgets.h"

class RewardAdsButton : public platform::Component {
    LR_COMPONENT(RewardAdsButton)
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool IsFollowing() const { return loaded_ != 0; }

  private:
    void Follow(bool ready);
    void Unsubscribe();
    platform::Event<>::Token loaded_ = 0, notLoaded_ = 0;
};

// Ad pacing: whether an interstitial may show now (a minimum gap between
// two), and the game-wide "rewarded ad available / not available" events
// that the reward buttons follow.
#pragma once

#include "platform/Event.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

class AdsManager : public platform::Component, public platform::StaticInstance<AdsManager> {
    LR_COMPONENT(AdsManager)
  public:
    AdsManager();
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Shows an interstitial if the gap has passed and one is loaded.
    void ShowInterAds();
    // Shows the banner once.
    void ShowBanner();

    static inline platform::Event<> OnRewardAdsLoaded;
    static inline platform::Event<> OnRewardAdsNotLoaded;

    // Minimum seconds between two interstitials (the settings' value unless the scene sets one).
    float m_interAdsInterval = 10.0f;
    float InterAdsTimer() const { return m_interAdsTimer; }
    bool CanShowInter() const { return canShowInter; }

  private:
    void CheckRewardLoaded();
    void OnRewardAdsOver() { CheckRewardLoaded(); }
    platform::Sequence ShowInterAdsRoutine();
    platform::Sequence WaitForRewardAdsReady();

    float m_interAdsTimer = 0.0f;
    bool canShowInter = false;
    bool isShowBanner = false;
    platform::SequenceHandle waitHandle_;
    bool waiting_ = false;
    platform::Event<>::Token reloadToken_ = 0;
};

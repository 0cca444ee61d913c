// The gateway to the ad mediation SDK. No mediation SDK is linked into this
// build yet, so a rewarded request finds no ad ready, logs it and raises
// OnRewardAdReload, exactly as the live controller does while nothing is
// loaded. Tests (and a debug set-up) can switch `rewardedMode` to play a
// rewarded ad that is watched to the end, or one closed early.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/scene/Singleton.h"
#include "platform/templates/Registry.h"

// Placement names of the rewarded requests, as reported to analytics.
namespace AdPlacement {
inline constexpr const char* SkipLevel = "SkipLevel";
inline constexpr const char* SpinBonus = "Get Spin Bonus";
inline constexpr const char* ProcessSkin = "Get Process Skin";
inline constexpr const char* DailySkin = "Get Daily Skin";
inline constexpr const char* DailySpin = "Get Daily Spin";
inline constexpr const char* SkinByAds = "Reward Skin By Ads";
}  // namespace AdPlacement

class AdsController : public platform::Component, public platform::StaticInstance<AdsController> {
    LR_COMPONENT(AdsController)
  public:
    enum class RewardedMode {
        NotReady,     // no rewarded ad is loaded (the only state without an SDK)
        Rewarded,     // an ad is ready and is watched to the end
        ClosedEarly,  // an ad is ready and is closed before its reward
    };

    void OnCreate() override;

    // Shows the rewarded ad. `successCallback` runs once the ad closes after
    // granting its reward, `failCallback` when it closes early; when no ad is
    // ready neither runs.
    void ShowRewardedAd(std::function<void()> successCallback, std::function<void()> failCallback,
                        const std::string& adPlacement);
    bool IsRewardAdsReady() const { return rewardedMode != RewardedMode::NotReady; }
    // The mediation SDK has finished starting (the stand-in starts at once).
    bool IsInitialized() const { return isInitialized; }
    bool isInitialized = true;
    void ShowBanner() { isBannerShown = true; }
    void HideBanner() { isBannerShown = false; }

    // Raised whenever the rewarded ad may have changed readiness.
    static inline platform::Event<> OnRewardAdReload;

    RewardedMode rewardedMode = RewardedMode::NotReady;
    bool isFinishedWatchingAds = false;
    bool isBannerShown = false;
    // Placement of every rewarded request, in order.
    std::vector<std::string> rewardedRequests;
    const std::string& CurrentAdRewardPlacement() const { return currentAdRewardPlacement; }

  private:
    std::string currentAdRewardPlacement;
};

// The game's single gateway to the ad network: starts it, keeps one
// interstitial and one rewarded ad loaded (failed loads are retried after 2,
// 4, 8 ... 64 seconds), shows the banner, runs the reward callback once per
// rewarded ad watched to the end, and reports every ad moment to analytics
// and attribution. Lives on a persistent object; reached through Instance().
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/scene/Singleton.h"
#include "platform/services/Services.h"
#include "platform/templates/Registry.h"

// Placement names of the rewarded requests, as reported to analytics.
namespace AdPlacement {
inline constexpr const char* SkipLevel = "SkipLevel";
inline constexpr const char* SpinBonus = "Get Spin Bonus";
inline constexpr const char* ProcessSkin = "Get Process Skin";
inline constexpr const char* DailySkin = "Get Daily Skin";
inline constexpr const char* DailySpin = "Get Daily Spin";
inline constexpr const char* SkinByAds = "Reward Skin By Ads";
inline constexpr const char* Hint = "hint";
}  // namespace AdPlacement

class AdsController : public platform::Component, public platform::StaticInstance<AdsController> {
    LR_COMPONENT(AdsController)
  public:
    void OnCreate() override;
    void OnDestroy() override;

    void ShowInterstitial();
    // `successCallback` runs once the ad closes after granting its reward,
    // `failCallback` when it closes early; neither when no ad is ready or the
    // ad cannot be displayed.
    void ShowRewardedAd(std::function<void()> successCallback, std::function<void()> failCallback,
                        const std::string& adPlacement);
    bool IsRewardAdsReady() const;
    bool IsInterAdsReady() const;

    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void ShowBanner();
    void HideBanner();

    // Raised whenever the rewarded ad may have changed readiness.
    static inline platform::Event<> OnRewardAdReload;

    bool isFinishedWatchingAds = false;
    bool isRewardAdsIsReady = false;
    bool isShowingNormalAd = false;
    bool IsInitialized = false;
    bool AdsIsLoaded = false;

    const std::string& CurrentAdRewardPlacement() const { return currentAdRewardPlacement; }
    int RetryAttemptInter() const { return retryAttemptInter; }
    int RetryAttemptReward() const { return retryAttemptReward; }
    // The retry delay after `attempts` consecutive failures: 2^min(6, attempts) s.
    static float RetryDelay(int attempts);

  private:
    void LoadInterstitial();
    void LoadRewardedAd();
    void OnSdkInitialized();
    void ClearShowingLater();
    void Attribute(const char* name);

    // Interstitial events.
    void OnInterstitialLoaded(const platform::AdInfo& info);
    void OnInterstitialLoadFailed(const platform::AdError& error);
    void OnInterstitialDisplayed(const platform::AdInfo& info);
    void OnInterstitialDisplayFailed(const platform::AdError& error, const platform::AdInfo& info);
    void OnInterstitialHidden(const platform::AdInfo& info);
    // Rewarded events.
    void OnRewardedLoaded(const platform::AdInfo& info);
    void OnRewardedLoadFailed(const platform::AdError& error);
    void OnRewardedDisplayed(const platform::AdInfo& info);
    void OnRewardedDisplayFailed(const platform::AdError& error, const platform::AdInfo& info);
    void OnRewardedReceived(const platform::AdInfo& info);
    void OnRewardedHidden(const platform::AdInfo& info);

    std::string sdkID;
    std::string interAdUnitId;
    std::string RewardAdUnitId;
    std::string bannerAdUnitId;
    int retryAttemptInter = 0;
    int retryAttemptReward = 0;
    std::function<void()> RewardedSuccessCallback;
    std::function<void()> RewardFailedCallback;
    std::string currentAdRewardPlacement;
    bool rewardedOnScreen_ = false;
    bool bannerCreated_ = false;
    bool bannerWanted_ = false;
};

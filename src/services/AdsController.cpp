#include "services/AdsController.h"

#include "platform/Log.h"

void AdsController::OnCreate() {
    // The latest controller takes the slot (no duplicate check).
    ClaimInstance(this, false);
    if (!gameObject->transform.Parent()) gameObject->DontDestroyOnLoad();
}

void AdsController::ShowRewardedAd(std::function<void()> successCallback, std::function<void()> failCallback,
                                   const std::string& adPlacement) {
    currentAdRewardPlacement = adPlacement;
    rewardedRequests.push_back(adPlacement);
    if (!IsRewardAdsReady()) {
        platform::Log::Message("Show Reward Ads Failed : ads no ready");
        OnRewardAdReload.Invoke();
        return;
    }
    // The simulated ad is displayed and closed at once.
    isFinishedWatchingAds = rewardedMode == RewardedMode::Rewarded;
    if (isFinishedWatchingAds) {
        if (successCallback) successCallback();
    } else if (failCallback) {
        failCallback();
    }
    OnRewardAdReload.Invoke();
}

LR_REGISTER(AdsController, )

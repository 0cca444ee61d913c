/*
 * Limits how often interstitials appear and tells listeners whether a rewarded ad is available. A
 * per-frame sequence runs down the gap timer and opens a gate that showing an ad closes again.
 * Each reload event from AdsController triggers a readiness check, which starts polling if no ad
 * is ready.
 */
#include "services/AdsManager.h"

#include "platform/services/Settings.h"
#include "services/AdsController.h"

namespace {
bool RewardReady() {
    AdsController* ads = AdsController::Instance();
    return ads && ads->IsRewardAdsReady();
}
}  // namespace

AdsManager::AdsManager() {
    // Read in the constructor so that a value set by the scene afterwards wins.
    m_interAdsInterval = static_cast<float>(platform::Settings::GetDouble("ads.interAdsInterval", 10.0));
}

void AdsManager::OnCreate() {
    if (!ClaimInstance(this)) return;
    reloadToken_ = AdsController::OnRewardAdReload.Add([this] { OnRewardAdsOver(); });
    m_interAdsTimer = m_interAdsInterval;
}

void AdsManager::OnDestroy() {
    // A duplicate that failed its claim never subscribed and still holds token 0.
    if (reloadToken_) AdsController::OnRewardAdReload.Remove(reloadToken_);
    reloadToken_ = 0;
}

void AdsManager::OnStart() {
    CheckRewardLoaded();
    StartSequence(ShowInterAdsRoutine());
}

platform::Sequence AdsManager::ShowInterAdsRoutine() {
    for (;;) {
        co_await platform::EndOfFrame();
        if (!canShowInter) {
            if (m_interAdsTimer <= 0.0f) canShowInter = true;
            m_interAdsTimer -= platform::Time::deltaTime;
        }
    }
}

void AdsManager::ShowInterAds() {
    AdsController* ads = AdsController::Instance();
    // A call with no ad loaded leaves the gate open, so the next call can try again without a new
    // wait.
    if (canShowInter && ads && ads->IsInterAdsReady()) {
        ads->ShowInterstitial();
        canShowInter = false;
        m_interAdsTimer = m_interAdsInterval;
    }
}

void AdsManager::ShowBanner() {
    if (isShowBanner) return;
    if (AdsController* ads = AdsController::Instance()) {
        ads->ShowBanner();
        isShowBanner = true;
    }
}

void AdsManager::CheckRewardLoaded() {
    if (RewardReady()) {
        OnRewardAdsLoaded.Invoke();
        return;
    }
    OnRewardAdsNotLoaded.Invoke();
    // Stops the earlier wait, so one loaded ad is not announced twice.
    if (waiting_) StopSequence(waitHandle_);
    waiting_ = true;
    waitHandle_ = StartSequence(WaitForRewardAdsReady());
}

platform::Sequence AdsManager::WaitForRewardAdsReady() {
    // Polling is needed because a successful load does not raise OnRewardAdReload.
    bool sample = RewardReady();
    while (!sample) {
        sample = RewardReady();
        co_await platform::Seconds(0.2f);
    }
    waiting_ = false;
    OnRewardAdsLoaded.Invoke();
}

LR_REGISTER(AdsManager, f("m_interAdsInterval", &AdsManager::m_interAdsInterval);)

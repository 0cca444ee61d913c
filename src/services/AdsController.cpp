/*
 * Passes the game's ad requests to the network and turns the network's events back into state,
 * callbacks and reports. Start-up reads the ids and starts the network; its answer subscribes the
 * handlers of the three formats and requests the first interstitial and the first rewarded ad.
 * From then on those two formats each run a loop: a failed load schedules another through Invoke,
 * and an ad that closes or fails to display is followed by a new load. A rewarded request also
 * parks its two callbacks here until the ad closes, and rewardedOnScreen_ marks that time. The
 * banner only remembers whether it is wanted and whether it exists.
 */
#include "services/AdsController.h"

#include <algorithm>
#include <cmath>

#include "core/ActionHelper.h"
#include "platform/Log.h"
#include "platform/services/Settings.h"
#include "services/FirebaseManager.h"

using platform::AdError;
using platform::AdFormat;
using platform::AdInfo;
using platform::Services;

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

// The count is clamped to 0..6 before it becomes the exponent: 3 gives 8 s, 9 gives 64 s, and zero
// or a negative count gives 1 s. The cap keeps a long outage from pushing the retries ever further
// apart.
float AdsController::RetryDelay(int attempts) {
    return std::pow(2.0f, static_cast<float>(std::min(6, std::max(0, attempts))));
}

void AdsController::OnCreate() {
    // The latest controller takes the slot (no duplicate check).
    ClaimInstance(this, false);
    // The ids have to be in place before Initialize below, because its callback leads straight to
    // the Load and CreateBanner calls that use them.
    sdkID = platform::Settings::GetString("ads.sdkKey", "lr-local-sdk-key-0000000000000000");
    interAdUnitId = platform::Settings::GetString("ads.interAdUnitId", "3c1f8e2a9b7d4065");
    RewardAdUnitId = platform::Settings::GetString("ads.rewardAdUnitId", "8a2e6d0c4f1b9735");
    bannerAdUnitId = platform::Settings::GetString("ads.bannerAdUnitId", "5d9b3a7e1c0f6248");
    // The load-failed handlers schedule their retries by these names, so the strings here and in
    // the Invoke calls must stay identical.
    RegisterMethod("LoadInterstitial", [this] { LoadInterstitial(); });
    RegisterMethod("LoadRewardedAd", [this] { LoadRewardedAd(); });

    platform::Ref<AdsController> self(this);
    Services::Ads().SetSdkKey(sdkID);
    // The callback holds a Ref instead of the bare pointer: if the controller is gone when the
    // network answers, Get() yields null and nothing is set up.
    Services::Ads().Initialize([self] {
        if (AdsController* c = self.Get()) c->OnSdkInitialized();
    });
    // Only an object without a parent is made persistent here; under a parent the call is skipped.
    if (!gameObject->transform.Parent()) gameObject->DontDestroyOnLoad();
}

// The instance check matters when a later controller has claimed the slot: its handlers sit under
// the same formats, and clearing them would cut it off from its own ads. Before IsInitialized this
// controller has no finished subscriptions to clear.
void AdsController::OnDestroy() {
    // Events of a network that outlives this controller go nowhere.
    if (Instance() == this && IsInitialized) {
        Services::Ads().Subscribe(AdFormat::Interstitial, {});
        Services::Ads().Subscribe(AdFormat::Rewarded, {});
        Services::Ads().Subscribe(AdFormat::Banner, {});
    }
}

void AdsController::OnSdkInitialized() {
    // A repeated answer from the network would otherwise subscribe again, request more loads and
    // create a second banner.
    if (IsInitialized) return;
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    IsInitialized = true;
    // Replays a ShowBanner made before the network was up; bannerCreated_ is true by now, so this
    // time the call reaches the banner.
    if (bannerWanted_) ShowBanner();
}

void AdsController::Attribute(const char* name) {
    Services::AttributionService().SendEvent(name);
}

// Lowers the showing flag 2 seconds after an ad closes or fails to display, so readers of
// isShowingNormalAd still see an ad for that long. Both formats share the flag. The Ref covers a
// controller destroyed during the wait.
void AdsController::ClearShowingLater() {
    platform::Ref<AdsController> self(this);
    ActionHelper::StartAction(
        [self] {
            if (AdsController* c = self.Get()) c->isShowingNormalAd = false;
        },
        2.0f);
}

// ---- Interstitial ---------------------------------------------------------------

void AdsController::InitializeInterstitialAds() {
    platform::Ref<AdsController> self(this);
    // Turns a member function into a network callback: it drops the leading string, forwards the
    // remaining arguments and looks the controller up again at every event. Being generic, it fits
    // the handlers that take one argument as well as the display failure, which takes an error and
    // an info.
    auto on = [self](auto method) {
        return [self, method](const std::string&, const auto&... args) {
            if (AdsController* c = self.Get()) (c->*method)(args...);
        };
    };
    platform::AdEvents e;
    e.loaded = on(&AdsController::OnInterstitialLoaded);
    e.loadFailed = on(&AdsController::OnInterstitialLoadFailed);
    e.displayed = on(&AdsController::OnInterstitialDisplayed);
    e.clicked = [](const std::string&, const AdInfo&) {};
    e.hidden = on(&AdsController::OnInterstitialHidden);
    e.displayFailed = on(&AdsController::OnInterstitialDisplayFailed);
    // The impression goes through a static function, so unlike the display and failure reports it
    // needs no FirebaseManager instance.
    e.revenuePaid = [](const std::string&, const AdInfo& info) {
        platform::Log::Message("Interstitial revenue paid");
        FirebaseManager::SendNormalAdsImpression(info);
    };
    // Subscribed before the first load, so that its result finds the handlers in place.
    Services::Ads().Subscribe(AdFormat::Interstitial, std::move(e));
    LoadInterstitial();
}

void AdsController::LoadInterstitial() {
    Services::Ads().Load(AdFormat::Interstitial, interAdUnitId);
}

// Until start-up has finished the first test fails and the network is not asked at all.
bool AdsController::IsInterAdsReady() const {
    return IsInitialized && Services::Ads().IsReady(AdFormat::Interstitial, interAdUnitId);
}

// The eligible event counts every request, including those for which no ad is ready. Such a
// request ends there: it starts no load, since loading is left to the event handlers.
void AdsController::ShowInterstitial() {
    Attribute("af_inters_ad_eligible");
    if (IsInterAdsReady()) {
        Services::Ads().Show(AdFormat::Interstitial, interAdUnitId);
        platform::Log::Message("---------SHOW INTER ADS ------------");
    }
}

void AdsController::OnInterstitialLoaded(const AdInfo& info) {
    // This snapshot is refreshed only when a load succeeds; IsInterAdsReady asks the network at
    // the moment of the call.
    AdsIsLoaded = IsInterAdsReady();
    platform::Log::Message(std::string("INTER ADS IS ALREADY: ") + TrueFalse(AdsIsLoaded) + " " +
                           info.waterfall);
    Attribute("af_inters_api_called");
    retryAttemptInter = 0;
}

void AdsController::OnInterstitialLoadFailed(const AdError& error) {
    if (FirebaseManager* fb = FirebaseManager::Instance())
        fb->OnAdsInterFail(error.message + " " + error.mediatedNetworkErrorMessage + " " +
                           std::to_string(error.mediatedNetworkErrorCode));
    platform::Log::Message("LogEventAdsInterFail : " + error.message + " " + error.waterfall);
    // Counted before the delay is computed, so the first failure after a successful load waits
    // RetryDelay(1) = 2 s and the second 4 s.
    ++retryAttemptInter;
    Invoke("LoadInterstitial", RetryDelay(retryAttemptInter));
}

void AdsController::OnInterstitialDisplayed(const AdInfo&) {
    isShowingNormalAd = true;
    Attribute("af_inters_displayed");
    if (FirebaseManager* fb = FirebaseManager::Instance()) fb->OnAdsInterShow();
    platform::Log::Message("Interstitial ad opened");
}

void AdsController::OnInterstitialDisplayFailed(const AdError& error, const AdInfo& info) {
    ClearShowingLater();
    if (FirebaseManager* fb = FirebaseManager::Instance())
        fb->OnAdsInterFail(info.networkName + " " + error.code + " " + error.mediatedNetworkErrorMessage +
                           " " + std::to_string(error.mediatedNetworkErrorCode));
    platform::Log::Message("LogEventAdsInterFail : " + error.code + " " + error.message);
    platform::Log::Message("LogEventAdsInterFail WaterFall : " + error.waterfall);
    // Loads again at once and leaves the retry counter alone, which counts failed loads only.
    LoadInterstitial();
}

void AdsController::OnInterstitialHidden(const AdInfo&) {
    ClearShowingLater();
    LoadInterstitial();
}

// ---- Rewarded ---------------------------------------------------------------------

void AdsController::InitializeRewardedAds() {
    platform::Ref<AdsController> self(this);
    auto on = [self](auto method) {
        return [self, method](const std::string&, const auto&... args) {
            if (AdsController* c = self.Get()) (c->*method)(args...);
        };
    };
    platform::AdEvents e;
    e.loaded = on(&AdsController::OnRewardedLoaded);
    e.loadFailed = on(&AdsController::OnRewardedLoadFailed);
    e.displayed = on(&AdsController::OnRewardedDisplayed);
    e.clicked = [](const std::string&, const AdInfo&) {};
    e.revenuePaid = [](const std::string&, const AdInfo& info) {
        platform::Log::Message("Rewarded ad revenue paid");
        FirebaseManager::SendNormalAdsImpression(info);
    };
    e.hidden = on(&AdsController::OnRewardedHidden);
    e.displayFailed = on(&AdsController::OnRewardedDisplayFailed);
    e.rewardReceived = on(&AdsController::OnRewardedReceived);
    Services::Ads().Subscribe(AdFormat::Rewarded, std::move(e));
    LoadRewardedAd();
}

void AdsController::LoadRewardedAd() {
    Services::Ads().Load(AdFormat::Rewarded, RewardAdUnitId);
}

bool AdsController::IsRewardAdsReady() const {
    return IsInitialized && Services::Ads().IsReady(AdFormat::Rewarded, RewardAdUnitId);
}

void AdsController::ShowRewardedAd(std::function<void()> successCallback, std::function<void()> failCallback,
                                   const std::string& adPlacement) {
    Attribute("af_rewarded_ad_eligible");
    // While a rewarded ad is on screen its callbacks stay with it.
    if (!rewardedOnScreen_) currentAdRewardPlacement = adPlacement;
    // A refused request drops its own callbacks and leaves the stored pair untouched, so an ad
    // already on screen still answers to whoever asked for it. Its placement is kept if no ad is
    // on screen, and later load failures are reported under it.
    if (rewardedOnScreen_ || !IsRewardAdsReady()) {
        platform::Log::Message("Show Reward Ads Failed : ads no ready");
        OnRewardAdReload.Invoke();
        return;
    }
    // The callbacks are in place before the ad can report anything.
    isFinishedWatchingAds = false;
    RewardedSuccessCallback = std::move(successCallback);
    RewardFailedCallback = std::move(failCallback);
    // Raised before Show because the reward handler ignores rewards while it is false; one
    // reported from inside Show would be lost otherwise.
    rewardedOnScreen_ = true;
    Services::Ads().Show(AdFormat::Rewarded, RewardAdUnitId, adPlacement);
}

void AdsController::OnRewardedLoaded(const AdInfo& info) {
    isRewardAdsIsReady = IsRewardAdsReady();
    platform::Log::Message(std::string("Reward IS ALREADY: ") + TrueFalse(isRewardAdsIsReady) + " " +
                           info.waterfall);
    Attribute("af_rewarded_api_called");
    retryAttemptReward = 0;
}

void AdsController::OnRewardedLoadFailed(const AdError& error) {
    if (FirebaseManager* fb = FirebaseManager::Instance())
        fb->OnAdsRewardFail(currentAdRewardPlacement, error.message + " " +
                                                          error.mediatedNetworkErrorMessage + " " +
                                                          std::to_string(error.mediatedNetworkErrorCode));
    platform::Log::Message("LogEventAdsRewardFail : " + currentAdRewardPlacement + "---" + error.message +
                           " " + error.waterfall);
    // Counted apart from the interstitial's failures, so trouble with one format does not lengthen
    // the other's wait.
    ++retryAttemptReward;
    Invoke("LoadRewardedAd", RetryDelay(retryAttemptReward));
    OnRewardAdReload.Invoke();
}

void AdsController::OnRewardedDisplayed(const AdInfo&) {
    Attribute("af_rewarded_displayed");
    if (FirebaseManager* fb = FirebaseManager::Instance()) fb->OnAdsRewardShow(currentAdRewardPlacement);
    isShowingNormalAd = true;
}

void AdsController::OnRewardedDisplayFailed(const AdError& error, const AdInfo& info) {
    ClearShowingLater();
    if (FirebaseManager* fb = FirebaseManager::Instance())
        fb->OnAdsRewardFail(
            info.networkName + " " + currentAdRewardPlacement,
            error.mediatedNetworkErrorMessage + " " + std::to_string(error.mediatedNetworkErrorCode));
    platform::Log::Message("LogEventAdsRewardFail : " + currentAdRewardPlacement + " " + error.waterfall);
    platform::Log::Message(error.code + " " + error.message);
    // The request that failed pays nothing, now or later.
    RewardedSuccessCallback = nullptr;
    RewardFailedCallback = nullptr;
    isFinishedWatchingAds = false;
    // While this stays true ShowRewardedAd refuses every request, so a failed display has to lower
    // it just as a closed ad does.
    rewardedOnScreen_ = false;
    LoadRewardedAd();
    OnRewardAdReload.Invoke();
}

void AdsController::OnRewardedReceived(const AdInfo&) {
    if (!rewardedOnScreen_) return;  // a reward with no ad of ours on screen pays nothing
    // Only notes the reward. The success callback waits for OnRewardedHidden, so the game pays out
    // after the ad has closed.
    isFinishedWatchingAds = true;
    Attribute("af_rewarded_ad_completed");
    platform::Log::Message("Rewarded ad reward received");
}

void AdsController::OnRewardedHidden(const AdInfo&) {
    ClearShowingLater();
    // Take the callbacks first: each shown ad runs one of them at most once.
    auto success = std::move(RewardedSuccessCallback);
    auto fail = std::move(RewardFailedCallback);
    // Worked out before the flags are reset below. A reward followed by the close gives true; an
    // ad closed early leaves isFinishedWatchingAds false, and the fail callback runs.
    const bool watched = isFinishedWatchingAds && rewardedOnScreen_;
    // A moved-from std::function is not guaranteed to be empty, so both are cleared explicitly.
    // The whole state is reset before a callback runs: one that calls ShowRewardedAd again is not
    // refused because of the old ad, and its new callbacks are not wiped afterwards.
    RewardedSuccessCallback = nullptr;
    RewardFailedCallback = nullptr;
    isFinishedWatchingAds = false;
    rewardedOnScreen_ = false;
    // A watched ad with no success callback runs nothing; the fail callback belongs to the
    // unwatched case alone.
    if (watched) {
        if (success) success();
    } else if (fail) {
        fail();
    }
    LoadRewardedAd();
    OnRewardAdReload.Invoke();
}

// ---- Banner ---------------------------------------------------------------------------

void AdsController::InitializeBannerAds() {
    Services::Ads().CreateBanner(bannerAdUnitId, platform::Color(1, 1, 1, 1));
    platform::AdEvents e;
    // These handlers touch no controller state, so they capture nothing and need no Ref. A failed
    // banner load is only logged, with no retry scheduled here.
    e.loaded = [](const std::string&, const AdInfo&) { platform::Log::Message("Bannerer IS loaded"); };
    e.loadFailed = [](const std::string&, const AdError&) {
        platform::Log::Message("Bannerer IS loaded Faild");
    };
    e.clicked = [](const std::string&, const AdInfo&) {};
    e.revenuePaid = [](const std::string&, const AdInfo& info) {
        FirebaseManager::SendNormalAdsImpression(info);
    };
    e.expanded = [](const std::string&, const AdInfo&) {};
    e.collapsed = [](const std::string&, const AdInfo&) {};
    Services::Ads().Subscribe(AdFormat::Banner, std::move(e));
    bannerCreated_ = true;
}

void AdsController::ShowBanner() {
    // A request before the network is up is kept and honoured once the banner exists.
    bannerWanted_ = true;
    // The strip is reserved even while the banner does not exist yet; the replay from
    // OnSdkInitialized then repeats the same request.
    Services::Ads().ReserveBannerStrip(true);
    if (bannerCreated_) Services::Ads().ShowBanner(bannerAdUnitId);
}

void AdsController::HideBanner() {
    // Also cancels a waiting request: ShowBanner followed by HideBanner before the network is up
    // leaves nothing to replay.
    bannerWanted_ = false;
    Services::Ads().ReserveBannerStrip(false);
    if (bannerCreated_) Services::Ads().HideBanner(bannerAdUnitId);
}

LR_REGISTER(AdsController, )

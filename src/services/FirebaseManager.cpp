/*
 * Sends game and ad events to analytics once the SDK has passed its dependency check. Initialize
 * starts the check, its answer is posted to the main thread, and OnDependencies then turns on
 * collection, installs the messaging handlers and sets the flag that Send tests. The level and ad
 * display methods all go through Send, while ad revenue goes straight to the service.
 */
#include "services/FirebaseManager.h"

#include "platform/Log.h"
#include "platform/services/MainThread.h"
#include "platform/services/Settings.h"

using platform::AnalyticsParam;
using platform::Services;

void FirebaseManager::OnCreate() {
    if (!ClaimInstance(this)) return;
    // Made by the splash; the game scene reaches it through Instance().
    if (!gameObject->transform.Parent()) gameObject->DontDestroyOnLoad();
}

void FirebaseManager::OnStart() {
    // A duplicate that lost the claim must not start the SDK a second time.
    if (initializeOnStart && Instance() == this) Initialize();
}

void FirebaseManager::Initialize() {
    // Covers both a finished start and one whose check is still running.
    if (isInitialized || checking_) return;
    checking_ = true;
    platform::Ref<FirebaseManager> self(this);
    // The check ends on one of the SDK's threads; its result is handed to the main thread.
    Services::AnalyticsService().CheckAndFixDependencies([self](int status) {
        platform::MainThread::Post([self, status] {
            if (FirebaseManager* fb = self.Get()) fb->OnDependencies(status);
        });
    });
}

void FirebaseManager::OnDependencies(int status) {
    // Cleared on failure too, so Initialize can be called again after a failed check.
    checking_ = false;
    if (status != 0) {
        platform::Log::Error("Could not resolve all Firebase dependencies: " + std::to_string(status));
        return;
    }
    auto& analytics = Services::AnalyticsService();
    analytics.SetCollectionEnabled(true);
    analytics.SetTokenRegistrationOnInit(true);
    analytics.SetTokenReceived(
        [](const std::string&) { platform::Log::Message("Received Registration Token"); });
    analytics.SetMessageReceived(
        [](const std::string& from) { platform::Log::Message("Received a new message from: " + from); });
    isInitialized = true;
    platform::Log::Message("Firebase is ready");
}

void FirebaseManager::OnDestroy() {
    // The messaging handlers are installed only when the check succeeds, so otherwise there is
    // nothing to remove.
    if (!isInitialized) return;
    auto& analytics = Services::AnalyticsService();
    analytics.SetTokenReceived(nullptr);
    analytics.SetMessageReceived(nullptr);
}

void FirebaseManager::Send(const std::string& name, std::vector<AnalyticsParam> params) {
    // Events sent before the SDK is ready are dropped, not queued for later.
    if (!isInitialized) return;
    Services::AnalyticsService().LogEvent(name, params);
}

void FirebaseManager::OnLevelComplete(const std::string& level) {
    // The level is part of the event name, so each level gets its own event: "12" is sent as
    // "Level_Finished_12".
    Send("Level_Finished_" + level, {{"status", std::string("Finished")}});
}
void FirebaseManager::OnLevelFail(const std::string& level) {
    Send("Level_Failed_" + level, {{"status", std::string("Failed")}});
}
void FirebaseManager::OnLevelStartEvent(const std::string& currentMoneyVal) {
    Send("level_start", {{"current_gold", currentMoneyVal}});
}
void FirebaseManager::OnAdsRewardShow(const std::string& placement) {
    Send("ads_reward_show", {{"placement", placement}});
}
void FirebaseManager::OnAdsRewardFail(const std::string& placement, const std::string& errorMsg) {
    Send("ads_reward_fail", {{"placement", placement}, {"errormsg", errorMsg}});
}
void FirebaseManager::OnAdsInterShow() {
    Send("ad_inter_show", {{"placement", std::string()}});
}
void FirebaseManager::OnAdsInterFail(const std::string& errorMsg) {
    Send("ad_inter_fail", {{"errormsg", errorMsg}});
}

// Static, so the ad handlers can report revenue without a FirebaseManager instance.
void FirebaseManager::SendNormalAdsImpression(const platform::AdInfo& ad) {
    std::vector<AnalyticsParam> params{
        {"ad_platform", platform::Settings::GetString("analytics.adPlatform", "AppLovin")},
        {"ad_source", ad.networkName},
        {"ad_unit_name", ad.adUnitIdentifier},
        {"ad_format", ad.adFormat},
        {"value", ad.revenue},
        {"country_code", Services::Ads().CountryCode()},
        {"currency", std::string("USD")},
    };
    Services::AnalyticsService().LogEvent("ad_impression", params);
}

LR_REGISTER(FirebaseManager, f("initializeOnStart", &FirebaseManager::initializeOnStart);)

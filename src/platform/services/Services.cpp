/*
 * Holds one lazily filled slot per service kind, plus the scripted-run flag and the launch
 * notification id. An accessor returns what its slot holds and fills an empty slot with the
 * default driver first, so callers get a working service without any setup. Install replaces the
 * content of a slot, and Reset empties the slots but leaves the flag and the id alone.
 */
#include "platform/services/Services.h"

namespace platform {
namespace {

// Each T gets its own static pointer, created at the first call. It is returned by reference so
// that Get, Install and Reset change the same slot.
template <class T>
std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> slot;
    return slot;
}

// The reference stays valid only until the slot is replaced or reset, so callers should ask again
// rather than keep it.
template <class T, class Make>
T& Get(Make make) {
    auto& s = Slot<T>();
    if (!s) s = make();
    return *s;
}

std::optional<int> g_launchNotification;
bool g_scripted = false;

}  // namespace

void SetScriptedRun(bool scripted) {
    g_scripted = scripted;
}
bool ScriptedRun() {
    return g_scripted;
}

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

AdNetwork& Services::Ads() {
    return Get<AdNetwork>(MakeLocalAdNetwork);
}
Analytics& Services::AnalyticsService() {
    return Get<Analytics>(MakeLocalAnalytics);
}
Attribution& Services::AttributionService() {
    return Get<Attribution>(MakeLocalAttribution);
}
Notifications& Services::NotificationService() {
    return Get<Notifications>(MakeLocalNotifications);
}
Store& Services::StoreService() {
    return Get<Store>(MakeLocalStore);
}
AppInfo& Services::App() {
    return Get<AppInfo>(MakeLocalAppInfo);
}
Reachability& Services::Network() {
    return Get<Reachability>(MakeLocalReachability);
}
Http& Services::HttpClient() {
    return Get<Http>(MakeHttpClient);
}

// The previous driver is destroyed by the assignment. Installing a null pointer leaves the slot
// empty, and the next accessor call then makes the default driver.
void Services::Install(std::unique_ptr<AdNetwork> s) {
    Slot<AdNetwork>() = std::move(s);
}
void Services::Install(std::unique_ptr<Analytics> s) {
    Slot<Analytics>() = std::move(s);
}
void Services::Install(std::unique_ptr<Attribution> s) {
    Slot<Attribution>() = std::move(s);
}
void Services::Install(std::unique_ptr<Notifications> s) {
    Slot<Notifications>() = std::move(s);
}
void Services::Install(std::unique_ptr<Store> s) {
    Slot<Store>() = std::move(s);
}
void Services::Install(std::unique_ptr<AppInfo> s) {
    Slot<AppInfo>() = std::move(s);
}
void Services::Install(std::unique_ptr<Reachability> s) {
    Slot<Reachability>() = std::move(s);
}
void Services::Install(std::unique_ptr<Http> s) {
    Slot<Http>() = std::move(s);
}

// Unlike the accessors, this also replaces services that are already installed. Each new driver is
// built before the old one of its kind is destroyed.
void Services::InstallLocal() {
    Install(MakeLocalAdNetwork());
    Install(MakeLocalAnalytics());
    Install(MakeLocalAttribution());
    Install(MakeLocalNotifications());
    Install(MakeLocalStore());
    Install(MakeLocalAppInfo());
    Install(MakeLocalReachability());
    Install(MakeHttpClient());
}

void Services::Reset() {
    // The ads driver first: its overlay may still call analytics.
    Slot<AdNetwork>().reset();
    Slot<Analytics>().reset();
    Slot<Attribution>().reset();
    Slot<Notifications>().reset();
    Slot<Store>().reset();
    Slot<AppInfo>().reset();
    Slot<Reachability>().reset();
    Slot<Http>().reset();
}

void SetLaunchNotification(std::optional<int> id) {
    g_launchNotification = id;
}
std::optional<int> LaunchNotification() {
    return g_launchNotification;
}

}  // namespace platform

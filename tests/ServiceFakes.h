// Recording fakes of the outside services. EngineTest installs a fresh set
// for every test; a test drives the fake ad network and analytics by hand
// and reads what the game asked of each service.
#pragma once

#include <map>
#include <set>
#include <thread>

#include "platform/scene/Engine.h"
#include "platform/services/MainThread.h"
#include "platform/services/Services.h"

namespace testing_support {

using platform::AdError;
using platform::AdEvents;
using platform::AdFormat;
using platform::AdInfo;

// The game's calls are only recorded here; a test then plays the network's part by calling
// FinishInit, LoadSucceeds, LoadFails, Displayed and the rest. Those run the subscribed callbacks
// directly, on the caller's thread and before they return. A callback the game did not set is
// skipped.
class FakeAdNetwork : public platform::AdNetwork {
  public:
    struct LoadCall {
        AdFormat format;
        std::string unit;
        // Game time of the request, so a test can measure the wait between two loads.
        double time;
    };
    struct ShowCall {
        AdFormat format;
        std::string unit;
        std::string placement;
    };

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    // Keeps the callback without running it: the network counts as starting up until the test
    // calls FinishInit.
    void Initialize(std::function<void()> done) override { onInit = std::move(done); }
    std::string CountryCode() const override { return country; }
    void Subscribe(AdFormat f, AdEvents e) override { listeners[f] = std::move(e); }
    void Load(AdFormat f, const std::string& unit) override {
        loads.push_back({f, unit, platform::Time::time});
        // The driving methods hand this unit back to the callbacks, so a later Load with another
        // unit replaces it. Before the first Load of a format they pass an empty string.
        units[f] = unit;
    }
    // Readiness is kept per format, so the unit asked about makes no difference.
    bool IsReady(AdFormat f, const std::string&) const override { return ready.count(f) > 0; }
    void Show(AdFormat f, const std::string& unit, const std::string& placement) override {
        shows.push_back({f, unit, placement});
        // Showing uses the ad up, and IsReady is false until the next LoadSucceeds. The erase
        // comes before onShow, so a hook that calls LoadSucceeds from inside Show does not lose
        // the new ad.
        ready.erase(f);
        if (onShow) onShow(f);
    }
    void CreateBanner(const std::string& unit, platform::Color c) override {
        bannerUnit = unit;
        bannerColor = c;
    }
    void ShowBanner(const std::string&) override { bannerShown = true; }
    void HideBanner(const std::string&) override { bannerShown = false; }

    // Driving the network.
    void FinishInit() {
        if (onInit) onInit();
    }
    AdInfo Info(AdFormat f) const {
        AdInfo i;
        // This method is const, so it looks the unit up with count and at; operator[] would have
        // to insert an entry.
        i.adUnitIdentifier = units.count(f) ? units.at(f) : "";
        i.adFormat = platform::AdFormatName(f);
        i.networkName = "FakeNet";
        i.revenue = 0.0125;
        i.waterfall = "wf";
        return i;
    }
    static AdError Error() { return AdError{"NoFill", "No Fill", "nothing to show", 204, "wf"}; }
    void LoadSucceeds(AdFormat f) {
        // Marked ready before the callback runs, so a listener that asks IsReady or calls Show at
        // once finds the ad.
        ready.insert(f);
        if (auto& cb = listeners[f].loaded) cb(units[f], Info(f));
    }
    // Leaves the ready set alone: an ad that loaded earlier stays available after a failed load.
    void LoadFails(AdFormat f) {
        if (auto& cb = listeners[f].loadFailed) cb(units[f], Error());
    }
    void Displayed(AdFormat f) {
        // The display is reported before its revenue, and both carry the same unit and the same
        // info.
        if (auto& cb = listeners[f].displayed) cb(units[f], Info(f));
        if (auto& cb = listeners[f].revenuePaid) cb(units[f], Info(f));
    }
    void DisplayFails(AdFormat f) {
        // Show has already taken the ad out of the ready set, so a failed display does not bring
        // it back; another load must succeed first.
        if (auto& cb = listeners[f].displayFailed) cb(units[f], Error(), Info(f));
    }
    void Rewarded() {
        if (auto& cb = listeners[AdFormat::Rewarded].rewardReceived)
            cb(units[AdFormat::Rewarded], Info(AdFormat::Rewarded));
    }
    void Hidden(AdFormat f) {
        if (auto& cb = listeners[f].hidden) cb(units[f], Info(f));
    }
    // A shown rewarded ad, watched to the end or closed early.
    void Watch(bool toEnd) {
        // Reports displayed, revenue, the reward if toEnd is set, then hidden. With toEnd false
        // the game sees the ad close with no reward before it. Show is not called here, so the
        // test or the game does that first.
        Displayed(AdFormat::Rewarded);
        if (toEnd) Rewarded();
        Hidden(AdFormat::Rewarded);
    }
    size_t LoadCount(AdFormat f) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise: loads of formats A, B, A give 2 for
        // A.
        for (auto& l : loads) n += l.format == f;
        return n;
    }

    std::string sdkKey;
    std::string country = "VN";
    std::function<void()> onInit;
    std::function<void(AdFormat)> onShow;  // a network that reports from inside Show
    std::map<AdFormat, AdEvents> listeners;
    std::map<AdFormat, std::string> units;
    std::set<AdFormat> ready;
    std::vector<LoadCall> loads;
    std::vector<ShowCall> shows;
    std::string bannerUnit;
    platform::Color bannerColor{0, 0, 0, 0};
    bool bannerShown = false;
};

// Events and switches are recorded and handlers are stored. A test delivers a token or a push
// message by calling the token or message member itself.
class FakeAnalytics : public platform::Analytics {
  public:
    struct Logged {
        std::string name;
        std::vector<platform::AnalyticsParam> params;
    };
    void CheckAndFixDependencies(std::function<void(int)> done) override { check = std::move(done); }
    void SetCollectionEnabled(bool e) override { collection = e; }
    void SetTokenRegistrationOnInit(bool e) override { tokenOnInit = e; }
    void LogEvent(const std::string& name, const std::vector<platform::AnalyticsParam>& params) override {
        events.push_back({name, params});
    }
    void SetTokenReceived(std::function<void(const std::string&)> h) override { token = std::move(h); }
    void SetMessageReceived(std::function<void(const std::string&)> h) override { message = std::move(h); }

    // Ends the dependency check on another thread, as the real SDK does.
    void FinishCheck(int status) {
        // The game must have called CheckAndFixDependencies first: an empty function would throw
        // inside the thread and end the process. The join means the callback has returned before
        // FinishCheck does, so a test can look at its effects without a race.
        auto done = check;
        std::thread([done, status] { done(status); }).join();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.name);
        return out;
    }

    std::function<void(int)> check;
    bool collection = false;
    bool tokenOnInit = false;
    std::function<void(const std::string&)> token;
    std::function<void(const std::string&)> message;
    std::vector<Logged> events;
};

class FakeAttribution : public platform::Attribution {
  public:
    void SendEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

class FakeNotifications : public platform::Notifications {
  public:
    void RegisterChannel(const platform::NotificationChannel& c) override { channels.push_back(c); }
    void CancelAllDisplayed() override { ++displayedCancels; }
    void CancelAllScheduled() override {
        ++scheduledCancels;
        // The list therefore holds what is still pending since the last cancel, not a history;
        // scheduledCancels tells how often it was emptied.
        scheduled.clear();
    }
    int Schedule(const platform::LocalNotification& n) override {
        scheduled.push_back(n);
        // Ids are the new length of the list, so they start again after a cancel: schedule,
        // schedule, CancelAllScheduled, schedule returns 1, 2 and then 1.
        return static_cast<int>(scheduled.size());
    }
    // Empty unless the test sets intent, which stands for a launch without a notification.
    std::optional<platform::NotificationIntent> LastIntent() override { return intent; }

    std::vector<platform::NotificationChannel> channels;
    std::vector<platform::LocalNotification> scheduled;
    std::optional<platform::NotificationIntent> intent;
    int displayedCancels = 0;
    int scheduledCancels = 0;
};

class FakeStore : public platform::Store {
  public:
    void OpenStorePage(const std::string& id) override { opened.push_back(id); }
    std::vector<std::string> opened;
};

class FakeAppInfo : public platform::AppInfo {
  public:
    std::string PackageName() const override { return package; }
    int VersionCode() const override { return version; }
    std::string UiCulture() const override { return culture; }
    void Quit() override { ++quits; }
    std::string package = "com.longreach.game";
    int version = 7;
    std::string culture = "en-US";
    int quits = 0;
};

class FakeReachability : public platform::Reachability {
  public:
    platform::NetworkReachability Get() const override {
        ++queries;
        return value;
    }
    platform::NetworkReachability value = platform::NetworkReachability::LocalArea;
    // Mutable because Get is const yet counts its calls.
    mutable int queries = 0;
};

// Refuses every request (no test reaches the network by accident) and records them.
class FakeHttp : public platform::Http {
  public:
    void PostJson(const std::string& url, const std::string& body, const platform::HttpOptions&,
                  std::function<void(const platform::HttpResponse&)>,
                  std::function<void(const std::string&)> onError) override {
        posts.push_back({url, body});
        // The error goes through MainThread::Post instead of being raised inside PostJson, so the
        // caller gets it as a later event. The success handler has no name because it is never
        // called.
        platform::MainThread::Post([onError] { onError("no network in tests"); });
    }
    bool Probe(const std::string& url, long) override {
        // Shares one list with ProbeAsync, in call order; only the way the refusal comes back
        // differs.
        probes.push_back(url);
        return false;
    }
    void ProbeAsync(const std::string& url, long, std::function<void(bool)> done) override {
        probes.push_back(url);
        platform::MainThread::Post([done] { done(false); });
    }
    std::vector<std::pair<std::string, std::string>> posts;
    std::vector<std::string> probes;
};

// Plain pointers to objects that Services holds. Use them only until the next InstallFakes or
// Services::Reset.
struct Fakes {
    FakeAdNetwork* ads;
    FakeAnalytics* analytics;
    FakeAttribution* attribution;
    FakeNotifications* notifications;
    FakeStore* store;
    FakeAppInfo* app;
    FakeReachability* network;
    FakeHttp* http;
};

inline Fakes InstallFakes() {
    using platform::Services;
    // Clears earlier services first, so no recorded calls or handlers carry over from the previous
    // set.
    Services::Reset();
    Fakes f{};
    auto install = [](auto*& raw, auto ptr) {
        // The pointer must be read before the move, which leaves ptr null. The lambda is generic
        // so that each fake keeps its own type in Fakes.
        raw = ptr.get();
        Services::Install(std::move(ptr));
    };
    install(f.ads, std::make_unique<FakeAdNetwork>());
    install(f.analytics, std::make_unique<FakeAnalytics>());
    install(f.attribution, std::make_unique<FakeAttribution>());
    install(f.notifications, std::make_unique<FakeNotifications>());
    install(f.store, std::make_unique<FakeStore>());
    install(f.app, std::make_unique<FakeAppInfo>());
    install(f.network, std::make_unique<FakeReachability>());
    install(f.http, std::make_unique<FakeHttp>());
    return f;
}

}  // namespace testing_support

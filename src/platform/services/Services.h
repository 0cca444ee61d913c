// The outside services the game talks to, one interface per kind: the ad
// network, analytics with push messaging, attribution, local notifications,
// the app store page, the app itself (package, version code, quit), network
// reachability and HTTP.
//
// Game code reaches them only through Services::Ads() and its siblings. The
// app installs the local drivers (configured by the settings file); tests
// install recording fakes. Every callback a service makes reaches the game on
// the main thread, between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Clock.h"
#include "platform/Color.h"

namespace platform {

// ---- Ad network -------------------------------------------------------------

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat format);  // "INTER", "REWARDED", "BANNER"

// What the network tells about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;
    std::string networkName;
    std::string placement;
    double revenue = 0.0;  // US dollars
    std::string waterfall;
};

// What the network tells about a failure.
struct AdError {
    std::string code;  // the error code's name ("NoFill", "Unspecified", ...)
    std::string message;
    std::string mediatedNetworkErrorMessage;
    int mediatedNetworkErrorCode = 0;
    std::string waterfall;
};

// The events of one ad format. Unset ones are not delivered.
struct AdEvents {
    std::function<void(const std::string& adUnit, const AdInfo&)> loaded;
    std::function<void(const std::string& adUnit, const AdError&)> loadFailed;
    std::function<void(const std::string& adUnit, const AdInfo&)> displayed;
    std::function<void(const std::string& adUnit, const AdError&, const AdInfo&)> displayFailed;
    std::function<void(const std::string& adUnit, const AdInfo&)> clicked;
    std::function<void(const std::string& adUnit, const AdInfo&)> hidden;
    std::function<void(const std::string& adUnit, const AdInfo&)> revenuePaid;
    std::function<void(const std::string& adUnit, const AdInfo&)> rewardReceived;  // rewarded
    std::function<void(const std::string& adUnit, const AdInfo&)> expanded;        // banner
    std::function<void(const std::string& adUnit, const AdInfo&)> collapsed;       // banner
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts the SDK; `onInitialized` runs once it is ready.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    // The country code of the SDK's configuration ("" before initialisation).
    virtual std::string CountryCode() const = 0;
    // Replaces the listener of a format.
    virtual void Subscribe(AdFormat format, AdEvents events) = 0;
    virtual void Load(AdFormat format, const std::string& adUnit) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnit) const = 0;
    virtual void Show(AdFormat format, const std::string& adUnit, const std::string& placement = "") = 0;
    // Banner at the bottom centre of the screen.
    virtual void CreateBanner(const std::string& adUnit, Color background) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;
    // Screen pixels the banner keeps for itself at the bottom (0 when hidden).
    virtual int BannerHeightPixels() const { return 0; }
    // The game wants a banner (from its first frame, before the network is up
    // or the banner has loaded): its strip is kept free from now on, so
    // nothing under the finger moves when it arrives. False gives it back.
    virtual void ReserveBannerStrip(bool reserve) {}
};

// ---- Analytics with push messaging -----------------------------------------

struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double> value;
    bool operator==(const AnalyticsParam&) const = default;
};

class Analytics {
  public:
    virtual ~Analytics() = default;
    // Checks (and fixes) the SDK's dependencies. `done` receives the status
    // (0 = available) and may run on another thread, as the real SDK's
    // continuation does.
    virtual void CheckAndFixDependencies(std::function<void(int status)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetTokenRegistrationOnInit(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) = 0;
    // Push messaging: one handler each; an empty function unsubscribes.
    virtual void SetTokenReceived(std::function<void(const std::string& token)> handler) = 0;
    virtual void SetMessageReceived(std::function<void(const std::string& from)> handler) = 0;
};

// ---- Attribution -------------------------------------------------------------

class Attribution {
  public:
    virtual ~Attribution() = default;
    virtual void SendEvent(const std::string& name) = 0;
};

// ---- Local notifications -----------------------------------------------------

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;
};

struct LocalNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    LocalDateTime fireTime{};
};

// The notification whose tap opened the app.
struct NotificationIntent {
    int id = 0;
    std::string channel;
    LocalNotification notification;
};

class Notifications {
  public:
    virtual ~Notifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void CancelAllDisplayed() = 0;
    virtual void CancelAllScheduled() = 0;
    // Returns the notification's id.
    virtual int Schedule(const LocalNotification& notification) = 0;
    virtual std::optional<NotificationIntent> LastIntent() = 0;
};

// ---- The app store page and the app -------------------------------------------

class Store {
  public:
    virtual ~Store() = default;
    // Opens the store page of a package.
    virtual void OpenStorePage(const std::string& packageId) = 0;
};

class AppInfo {
  public:
    virtual ~AppInfo() = default;
    virtual std::string PackageName() const = 0;
    // The installed version code as the package manager reports it.
    virtual int VersionCode() const = 0;
    // The installed user-interface culture ("en-US"; "" when unknown).
    virtual std::string UiCulture() const = 0;
    virtual void Quit() = 0;
};

// ---- Network reachability ---------------------------------------------------------

enum class NetworkReachability { NotReachable, CarrierData, LocalArea };

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual NetworkReachability Get() const = 0;
};

// ---- HTTP ---------------------------------------------------------------------------

struct HttpResponse {
    long status = 0;
    std::string body;
};

struct HttpOptions {
    long timeoutMs = 10000;
    size_t maxBodyBytes = 64 * 1024;  // a longer answer is an error
};

class Http {
  public:
    virtual ~Http() = default;
    // POSTs `jsonBody` as application/json. Exactly one handler runs, on the
    // main thread: onSuccess for a 2xx answer within the limits, onError with
    // a reason for anything else (transport, HTTP status, size, timeout).
    virtual void PostJson(const std::string& url, const std::string& jsonBody, const HttpOptions& options,
                          std::function<void(const HttpResponse&)> onSuccess,
                          std::function<void(const std::string& error)> onError) = 0;
    // A GET without keep-alive: true when any answer arrived within the
    // timeout and the status is not an HTTP error. Blocks the calling thread.
    virtual bool Probe(const std::string& url, long timeoutMs) = 0;
    // The same probe on a worker; `done` runs on the main thread.
    virtual void ProbeAsync(const std::string& url, long timeoutMs, std::function<void(bool)> done) = 0;
};

// ---- The registry -----------------------------------------------------------------------

class Services {
  public:
    static AdNetwork& Ads();
    static class Analytics& AnalyticsService();
    static class Attribution& AttributionService();
    static class Notifications& NotificationService();
    static class Store& StoreService();
    static class AppInfo& App();
    static class Reachability& Network();
    static class Http& HttpClient();

    static void Install(std::unique_ptr<AdNetwork> s);
    static void Install(std::unique_ptr<class Analytics> s);
    static void Install(std::unique_ptr<class Attribution> s);
    static void Install(std::unique_ptr<class Notifications> s);
    static void Install(std::unique_ptr<class Store> s);
    static void Install(std::unique_ptr<class AppInfo> s);
    static void Install(std::unique_ptr<class Reachability> s);
    static void Install(std::unique_ptr<class Http> s);

    // Installs the local drivers for every kind (a kind not installed when
    // first used gets its local driver too).
    static void InstallLocal();
    // Removes every installed service (tests).
    static void Reset();
};

// Local drivers (each configured by the settings file).
std::unique_ptr<AdNetwork> MakeLocalAdNetwork();
std::unique_ptr<Analytics> MakeLocalAnalytics();
std::unique_ptr<Attribution> MakeLocalAttribution();
std::unique_ptr<Notifications> MakeLocalNotifications();
std::unique_ptr<Store> MakeLocalStore();
std::unique_ptr<AppInfo> MakeLocalAppInfo();
std::unique_ptr<Reachability> MakeLocalReachability();
// libcurl on worker threads; the web build supplies its own.
std::unique_ptr<Http> MakeHttpClient();
// While held, requests made on workers wait before they start (the blocking
// Probe does not). The app holds them until its first frame is on screen:
// opening libcurl maps some thirty libraries, and the dynamic loader's lock
// it holds meanwhile stalls the first frame's drawing. Releasing with `drop`
// fails the waiting ones instead ("the game is closing"), as does destroying
// their client; neither opens the library.
void HoldHttpStart();
void ReleaseHttpStart(bool drop = false);
// HTTP workers still running, whose client is gone or not: one waiting in
// the resolver when the game ends is left behind, and the process then ends
// without running the static destructors it may still be using.
int HttpWorkersRunning();

// Scripted runs (headless, replays) set this: every delay of a service then
// runs on the game clock, so a replay gives the same events every time. The
// analytics dependency check answers on the main thread after its delay of
// game time; an HTTP answer is handed to the game kScriptedAnswerSeconds of
// game time after its request (the frame then waits for it if the network
// has not answered yet, at most the request's timeout).
void SetScriptedRun(bool scripted);
bool ScriptedRun();
inline constexpr double kScriptedAnswerSeconds = 0.5;

// The notification id the app was opened from (--notification ID); none by default.
void SetLaunchNotification(std::optional<int> id);
std::optional<int> LaunchNotification();

}  // namespace platform

// Local drivers of the analytics, attribution, notification, store, app and
// reachability services. They behave like the real kinds and leave traces a
// developer can read: events as JSON lines, the scheduled reminder in
// notifications.json, the store page in the log when there is no desktop.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/services/MainThread.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"

namespace platform {
namespace {

// Gives each service a driver that works from the settings, the data directory and the host
// system. Analytics and attribution events pass through an EventLog, which stamps them, appends
// them to a file and may forward them over HTTP. Notifications keep one JSON document in memory,
// load it at construction and write it back after each change, using the date text made here and
// its parser further down. The store, app and reachability drivers hold no state and work out
// their answer at each call.
std::string DateTimeText(const LocalDateTime& t) {
    // A four-digit year takes 19 characters plus the terminator, as in 2024-03-05T07:08:09, so 32
    // leaves room.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// Goes by the number of fields read: 2024-03-05T07:08 yields five and so no value. Leading zeros
// are not needed, and the numbers are not checked against the calendar.
std::optional<LocalDateTime> ParseDateTime(const std::string& s) {
    LocalDateTime t{};
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second) != 6)
        return std::nullopt;
    return t;
}

// One JSON line per event in the data directory, and optionally a POST to
// the collector URL of the settings.
class EventLog {
  public:
    explicit EventLog(std::string kind) : kind_(std::move(kind)) {}
    void Write(nlohmann::json line) {
        line["kind"] = kind_;
        line["time"] = DateTimeText(Clock::LocalNow());
        // Texts from the save or its settings file may hold bytes that are not UTF-8: they become U+FFFD.
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        {
            std::lock_guard lock(mutex_);
            std::string error;
            if (!Files::AppendLine(Files::DataDir() + "/events.jsonl", text, &error) && !toldUnwritable_) {
                toldUnwritable_ = true;
                Log::Warning("The event log is not kept: " + error);
            }
        }
        const std::string collector = Settings::GetString("analytics.collectorUrl");
        if (!collector.empty())
            Services::HttpClient().PostJson(
                collector, text, HttpOptions{5000, 16 * 1024}, [](const HttpResponse&) {},
                [](const std::string& error) {
                    Log::Warning("The analytics collector did not take an event: " + error);
                });
    }

  private:
    std::string kind_;
    std::mutex mutex_;
    bool toldUnwritable_ = false;
};

// The real SDK finishes the dependency check on one of its task threads;
// without threads (the browser build) the answer comes between frames, and
// in a scripted run on the main thread after its delay of game time, so a
// replay sees analytics start at the same frame every time.
class DependencyCheck {
  public:
    ~DependencyCheck() { Stop(); }
    void Start(std::function<void(int)> done, int status, double delay) {
        Stop();
#if defined(LONGREACH_NO_THREADS)
        MainThread::After(delay, [done = std::move(done), status] { done(status); });
#else
        if (ScriptedRun()) {
            MainThread::After(delay, [done = std::move(done), status] { done(status); });
            return;
        }
        stop_ = std::make_shared<std::atomic<bool>>(false);
        worker_ = std::thread([stop = stop_, done = std::move(done), status, delay] {
            // Waits in short steps, so the game going away never waits out the delay.
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(delay);
            while (!*stop && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!*stop) done(status);
        });
#endif
    }

  private:
    void Stop() {
#if !defined(LONGREACH_NO_THREADS)
        if (stop_) *stop_ = true;
        if (worker_.joinable()) worker_.join();
#endif
    }
#if !defined(LONGREACH_NO_THREADS)
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread worker_;
#endif
};

#ifdef __EMSCRIPTEN__
// A page has no interfaces to list; the browser knows whether it is online.
// clang-format off
EM_JS(int, longreach_js_online, (), {
    return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0;
});
// clang-format on
#endif

class LocalAnalytics : public Analytics {
  public:
    void CheckAndFixDependencies(std::function<void(int)> done) override {
        const int status = Settings::GetInt("analytics.dependencyStatus", 0);
        // The settings' check keeps it in range; a value set past it by a test still waits a sane time.
        double delay = Settings::GetDouble("analytics.dependencyCheckSeconds", 0.05);
        if (!(delay >= 0.0 && delay <= 60.0)) delay = 0.05;
        check_.Start(std::move(done), status, delay);
    }
    void SetCollectionEnabled(bool enabled) override { collecting_ = enabled; }
    void SetTokenRegistrationOnInit(bool enabled) override { registerToken_ = enabled; }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        if (!collecting_) return;
        nlohmann::json ps = nlohmann::json::array();
        for (const auto& p : params) {
            nlohmann::json v;
            if (const auto* s = std::get_if<std::string>(&p.value))
                v = *s;
            else
                v = std::get<double>(p.value);
            ps.push_back({{"name", p.name}, {"value", v}});
        }
        log_.Write({{"event", name}, {"params", ps}});
    }
    void SetTokenReceived(std::function<void(const std::string&)> handler) override {
        tokenHandler_ = std::move(handler);
        if (tokenHandler_ && registerToken_) {
            // The messaging service hands out a registration token shortly after start.
            auto fn = tokenHandler_;
            MainThread::After(0.1, [fn] { fn("local-" + std::to_string(std::rand())); });
        }
    }
    void SetMessageReceived(std::function<void(const std::string&)> handler) override {
        messageHandler_ = std::move(handler);
    }

  private:
    DependencyCheck check_;
    // Collection is on until the game turns it off, as with the real SDK: an
    // event sent before the dependency check ends (an ad's paid impression)
    // is kept.
    bool collecting_ = true;
    bool registerToken_ = false;
    std::function<void(const std::string&)> tokenHandler_;
    std::function<void(const std::string&)> messageHandler_;
    EventLog log_{"analytics"};
};

class LocalAttribution : public Attribution {
  public:
    // Has no collection switch like that of LogEvent: events are written from the first call on.
    void SendEvent(const std::string& name) override { log_.Write({{"event", name}}); }

  private:
    EventLog log_{"attribution"};
};

// The scheduled reminder lives in notifications.json; --notification ID
// starts the app as if that notification had been tapped.
class LocalNotifications : public Notifications {
  public:
    LocalNotifications() {
        // Both arrays exist from the start, so the methods below can append to them even when
        // there is no file or it was rejected.
        state_ =
            nlohmann::json{{"channels", nlohmann::json::array()}, {"scheduled", nlohmann::json::array()}};
        std::vector<LocalNotification> scheduled;
        try {
            if (auto j =
                    JsonReader::ParseFileIfPresent(Path(), "notifications.json", FileLimit::kPlayerFile)) {
                const JsonReader root(*j, "notifications.json");
                root.RequireObject();
                // The value read is thrown away; the call is there to make a channel with an id of
                // the wrong kind fail now, because RegisterChannel later reads that id as a
                // string.
                for (const JsonReader& c : root.List("channels", 0, true)) c.String("id", "");
                for (const JsonReader& n : root.List("scheduled", 0, true)) scheduled.push_back(FromJson(n));
                // Comes after all the checks, so a DataError leaves the empty document in place.
                // The merge replaces whole top-level keys: a file without "channels" keeps the
                // empty array, and unknown keys are carried along into the next write.
                state_.update(*j);
            }
        } catch (const DataError& e) {
            Log::Warning(std::string(e.what()) + "; the reminders are started afresh");
            // Entries read before the error are dropped as well; otherwise the launch intent and
            // the next id would rest on a file that was not accepted.
            scheduled.clear();
        }
        if (auto id = LaunchNotification()) {
            NotificationIntent intent;
            // The intent is made even when no scheduled entry has this id; it then carries the id
            // alone. If several match, the last one wins.
            intent.id = *id;
            for (const LocalNotification& n : scheduled) {
                if (n.id != *id) continue;
                intent.channel = n.channel;
                intent.notification = n;
            }
            intent_ = intent;
        }
        // Starts above the highest id on file: with 3 and 7 stored the next one is 8, with none it
        // stays 1.
        for (const LocalNotification& n : scheduled) nextId_ = std::max(nextId_, n.id + 1);
    }
    void RegisterChannel(const NotificationChannel& c) override {
        auto& channels = state_["channels"];
        // Registering an id again replaces the old entry instead of adding a second. The loop has
        // to stop after the erase, which invalidates the iterator, and the object test comes first
        // because value() throws on anything else.
        for (auto it = channels.begin(); it != channels.end(); ++it)
            if (it->is_object() && it->value("id", "") == c.id) {
                channels.erase(it);
                break;
            }
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
        Write();
    }
    // Nothing to take down: this driver records reminders in the file but displays none.
    void CancelAllDisplayed() override {}
    // The id counter is left as it is, so ids handed out earlier in this run are not given out
    // again.
    void CancelAllScheduled() override {
        state_["scheduled"] = nlohmann::json::array();
        Write();
    }
    int Schedule(const LocalNotification& n) override {
        // An id of 0 asks for a fresh one; any other is kept. The id returned is the one written,
        // which is what the launch option is matched against.
        int id = n.id != 0 ? n.id : nextId_++;
        state_["scheduled"].push_back({{"id", id},
                                       {"channel", n.channel},
                                       {"title", n.title},
                                       {"text", n.text},
                                       {"smallIcon", n.smallIcon},
                                       {"largeIcon", n.largeIcon},
                                       {"fireTime", DateTimeText(n.fireTime)}});
        Write();
        return id;
    }
    std::optional<NotificationIntent> LastIntent() override { return intent_; }

  private:
    static std::string Path() { return Files::DataDir() + "/notifications.json"; }
    // One scheduled reminder; a field of the wrong kind fails naming it.
    static LocalNotification FromJson(const JsonReader& n) {
        n.RequireObject();
        LocalNotification out;
        out.id = n.Int("id", 0);
        out.channel = n.String("channel", "");
        out.title = n.String("title", "");
        out.text = n.String("text", "");
        out.smallIcon = n.String("smallIcon", "");
        out.largeIcon = n.String("largeIcon", "");
        if (auto t = ParseDateTime(n.String("fireTime", ""))) out.fireTime = *t;
        return out;
    }
    void Write() {
        std::string error;
        if (!Files::WriteAtomic(
                Path(), state_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error))
            Log::Warning("notifications.json could not be written: " + error);
    }
    nlohmann::json state_;
    std::optional<NotificationIntent> intent_;
    int nextId_ = 1;
};

// The identifier is pasted unescaped into an address, so characters that could end or extend the
// query, such as & or a space, must not pass. The cast is needed because isalnum is undefined for
// negative char values.
bool SafePackageId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return false;
    return true;
}

class LocalStore : public Store {
  public:
    void OpenStorePage(const std::string& packageId) override {
        if (!SafePackageId(packageId)) {
            Log::Warning("The store page is not opened: \"" + packageId + "\" is not a package identifier");
            return;
        }
        const std::string deepLink = "market://details?id=" + packageId;
        // The identifier is appended directly, so a configured address has to end where it
        // belongs, as the default does with "id=".
        const std::string web =
            Settings::GetString("store.pageUrl", "https://play.google.com/store/apps/details?id=") +
            packageId;
        // Without SDL video there is nothing to open a page on, so the log line is the whole
        // result.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            Log::Message("Store page: " + deepLink);
            return;
        }
        Log::Message("Store page: " + web);
        if (SDL_OpenURL(web.c_str()) != 0)
            Log::Warning(std::string("The store page did not open: ") + SDL_GetError());
    }
};

class LocalAppInfo : public AppInfo {
  public:
    std::string PackageName() const override {
        return Settings::GetString("app.packageName", "com.longreach.game");
    }
    int VersionCode() const override { return Settings::GetInt("app.versionCode", 1); }
    // The setting wins over the environment. A LANG of de_DE.UTF-8 is cut at the dot to de_DE and
    // becomes de-DE; without a dot the whole text is kept. An empty result means that no language
    // is known.
    std::string UiCulture() const override {
        std::string c = Settings::GetString("app.uiCulture");
        if (!c.empty()) return c;
        const char* lang = std::getenv("LANG");
        if (!lang || !*lang || std::string(lang) == "C" || std::string(lang) == "POSIX") return "";
        std::string s = lang;
        s = s.substr(0, s.find('.'));
        for (char& ch : s)
            if (ch == '_') ch = '-';
        return s;
    }
    void Quit() override {
        Log::Message("Application quit requested");
        Application::Quit(0, "");
    }
};

class LocalReachability : public Reachability {
  public:
    // Nothing is cached, so a changed setting or interface shows at the next call. A mode other
    // than the three fixed ones leads to the check of the system, which can answer only local or
    // none.
    NetworkReachability Get() const override {
        const std::string mode = Settings::GetString("network.reachability", "auto");
        if (mode == "none") return NetworkReachability::NotReachable;
        if (mode == "carrier") return NetworkReachability::CarrierData;
        if (mode == "local") return NetworkReachability::LocalArea;
#ifdef __EMSCRIPTEN__
        return longreach_js_online() ? NetworkReachability::LocalArea : NetworkReachability::NotReachable;
#else
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
        bool up = false;
        for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
            // Some interfaces have no address at all, so the pointer is tested before it is read.
            // Loopback is up even on a machine that is offline and would otherwise count as a
            // network.
            if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
            const int family = a->ifa_addr->sa_family;
            // An interface can also be listed with a link-level address only; it counts once it
            // has an IPv4 or IPv6 address. This shows a configured interface, not that a host can
            // be reached.
            up = family == AF_INET || family == AF_INET6;
        }
        freeifaddrs(list);
        return up ? NetworkReachability::LocalArea : NetworkReachability::NotReachable;
#endif
    }
};

}  // namespace

std::unique_ptr<Analytics> MakeLocalAnalytics() {
    return std::make_unique<LocalAnalytics>();
}
std::unique_ptr<Attribution> MakeLocalAttribution() {
    return std::make_unique<LocalAttribution>();
}
// The constructor already reads the file and the launch option, so the data directory and the
// command line must be set up before this call.
std::unique_ptr<Notifications> MakeLocalNotifications() {
    return std::make_unique<LocalNotifications>();
}
std::unique_ptr<Store> MakeLocalStore() {
    return std::make_unique<LocalStore>();
}
std::unique_ptr<AppInfo> MakeLocalAppInfo() {
    return std::make_unique<LocalAppInfo>();
}
std::unique_ptr<Reachability> MakeLocalReachability() {
    return std::make_unique<LocalReachability>();
}

}  // namespace platform

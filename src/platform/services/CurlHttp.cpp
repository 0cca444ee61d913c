// HTTP on libcurl. Each request runs on its own worker thread; its result
// reaches the game through the main-thread queue. This is the only file that
// uses libcurl, so a build without it (the web build) swaps this file.
//
// The game does not link libcurl: its dependency tree (TLS, Kerberos, LDAP,
// ssh, ...) would cost every start a few milliseconds in the dynamic loader
// before the first frame. The library is opened on the first request instead,
// and the few functions used are looked up by name. <curl/curl.h> gives their
// types and the option constants.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Log.h"
#include "platform/services/MainThread.h"
#include "platform/services/Services.h"

namespace platform {
namespace {

// The functions of one opened libcurl.
struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

template <typename Fn>
bool Resolve(void* lib, const char* name, Fn& fn, std::string* error) {
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    if (!fn && error->empty()) *error = std::string("it has no ") + name;
    return fn != nullptr;
}

// Opens `library` once per process (later calls get the same functions; a
// library that could not be opened is tried again next time). Opened
// libraries stay loaded: transfers may still run on workers at exit.
const CurlApi* OpenCurl(const std::string& library, std::string* error) {
    // Never destroyed: a worker left in a transfer may still use them at exit.
    static std::mutex& mutex = *new std::mutex;
    static std::map<std::string, CurlApi>& opened = *new std::map<std::string, CurlApi>;
    std::lock_guard lock(mutex);
    if (auto it = opened.find(library); it != opened.end()) return &it->second;
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        *error = why ? why : "it could not be opened";
        return nullptr;
    }
    CurlApi api;
    error->clear();
    bool ok = Resolve(lib, "curl_global_init", api.globalInit, error);
    ok &= Resolve(lib, "curl_easy_init", api.easyInit, error);
    ok &= Resolve(lib, "curl_easy_setopt", api.easySetopt, error);
    ok &= Resolve(lib, "curl_easy_perform", api.easyPerform, error);
    ok &= Resolve(lib, "curl_easy_getinfo", api.easyGetinfo, error);
    ok &= Resolve(lib, "curl_easy_strerror", api.easyStrerror, error);
    ok &= Resolve(lib, "curl_easy_cleanup", api.easyCleanup, error);
    ok &= Resolve(lib, "curl_slist_append", api.slistAppend, error);
    ok &= Resolve(lib, "curl_slist_free_all", api.slistFreeAll, error);
    if (!ok) {
        dlclose(lib);
        return nullptr;
    }
    if (CURLcode code = api.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        *error = std::string("its start-up failed: ") + api.easyStrerror(code);
        dlclose(lib);
        return nullptr;
    }
    return &opened.emplace(library, api).first->second;
}

// The hold on requests made on workers (HoldHttpStart). Never destroyed:
// clients going away at exit still wake their waiting workers through it.
struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    uint64_t drops = 0;  // how often waiting requests were dropped
};
Hold& TheHold() {
    static Hold* hold = new Hold;
    return *hold;
}
// Workers of every client still running (one stuck in the resolver outlives its client).
std::atomic<int> g_workersRunning{0};
// Set on a worker whose request was dropped while it waited.
thread_local bool t_dropped = false;

// LONGREACH_LIBCURL names another libcurl to open (a path or a soname).
std::string CurlLibraryName() {
    const char* env = std::getenv("LONGREACH_LIBCURL");
    return env && *env ? env : "libcurl.so.4";
}

struct Transfer {
    std::string body;
    size_t maxBody = 0;
    bool tooLong = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLong = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stopping && t->stopping->load() ? 1 : 0;
}

struct Result {
    bool transportOk = false;
    long status = 0;
    std::string body;
    std::string error;
};

Result Perform(const CurlApi& api, const std::string& url, const std::string* postBody, long timeoutMs,
               size_t maxBody, const std::atomic<bool>& stopping) {
    Result r;
    CURL* curl = api.easyInit();
    if (!curl) {
        r.error = "the HTTP client could not start";
        return r;
    }
    // Only http and https: a library that cannot be held to them is not used.
    if (api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        api.easyCleanup(curl);
        r.error = "the HTTP client cannot be limited to http and https (libcurl too old)";
        return r;
    }
    Transfer t;
    t.maxBody = maxBody;
    t.stopping = &stopping;
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = api.slistAppend(nullptr, "Connection: close");
    if (postBody) headers = api.slistAppend(headers, "Content-Type: application/json");
    api.easySetopt(curl, CURLOPT_URL, url.c_str());
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A transfer cut short while the resolver's thread still waits leaves
    // that thread behind instead of waiting for it.
    api.easySetopt(curl, CURLOPT_QUICK_EXIT, 1L);
#endif
    api.easySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    api.easySetopt(curl, CURLOPT_FORBID_REUSE, 1L);
    api.easySetopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &t);
    api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (postBody) {
        api.easySetopt(curl, CURLOPT_POSTFIELDS, postBody->data());
        api.easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    CURLcode code = api.easyPerform(curl);
    api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.tooLong) {
        r.error = "the answer is longer than " + std::to_string(maxBody) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = errbuf[0] ? errbuf : api.easyStrerror(code);
    } else {
        r.transportOk = true;
        r.body = std::move(t.body);
    }
    api.slistFreeAll(headers);
    api.easyCleanup(curl);
    return r;
}

// What a client's workers share. Workers are detached: one still waiting
// for an answer (a name lookup that hangs, a server that never replies) when
// the client goes away keeps this alive and ends on its own, so neither a
// quit nor a test waits for the network.
struct WorkerState {
    std::atomic<bool> stopping{false};
    std::atomic<bool> toldUnavailable{false};
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool gone = false;  // the client is gone: later answers have no one to go to
};

// How long a client going away waits for transfers it has cut short: they
// end at libcurl's next progress call, within a millisecond or two; a worker
// stuck in the resolver is left to itself after this.
constexpr auto kStopGrace = std::chrono::milliseconds(10);

class CurlHttp : public Http {
  public:
    explicit CurlHttp(std::string library)
        : library_(std::move(library)), state_(std::make_shared<WorkerState>()) {}
    ~CurlHttp() override {
        {
            std::lock_guard lock(TheHold().mutex);
            state_->stopping = true;
        }
        TheHold().changed.notify_all();
        std::unique_lock lock(state_->mutex);
        state_->idle.wait_for(lock, kStopGrace, [&] { return state_->running == 0; });
        state_->gone = true;
    }

    void PostJson(const std::string& url, const std::string& jsonBody, const HttpOptions& options,
                  std::function<void(const HttpResponse&)> onSuccess,
                  std::function<void(const std::string&)> onError) override {
        Start(options.timeoutMs,
              [library = library_, url, jsonBody, options, onSuccess = std::move(onSuccess),
               onError = std::move(onError)](WorkerState& state) {
                  Result r = Request(state, library, url, &jsonBody, options.timeoutMs, options.maxBodyBytes);
                  return std::function<void()>([r = std::move(r), onSuccess, onError] {
                      if (!r.transportOk) {
                          if (onError) onError(r.error);
                      } else if (r.status < 200 || r.status >= 300) {
                          if (onError) onError("HTTP status " + std::to_string(r.status));
                      } else if (onSuccess) {
                          onSuccess(HttpResponse{r.status, r.body});
                      }
                  });
              });
    }

    bool Probe(const std::string& url, long timeoutMs) override {
        return ProbeResult(Request(*state_, library_, url, nullptr, timeoutMs, 64 * 1024));
    }

    void ProbeAsync(const std::string& url, long timeoutMs, std::function<void(bool)> done) override {
        Start(timeoutMs, [library = library_, url, timeoutMs, done = std::move(done)](WorkerState& state) {
            bool ok = ProbeResult(Request(state, library, url, nullptr, timeoutMs, 64 * 1024));
            return std::function<void()>([ok, done] {
                if (done) done(ok);
            });
        });
    }

  private:
    static bool ProbeResult(const Result& r) { return r.transportOk && r.status > 0 && r.status < 400; }

    // Opens libcurl on the first request. Without it every request fails
    // through the usual error path, and the game plays on offline; the
    // first failure says why in the log.
    static Result Request(WorkerState& state, const std::string& library, const std::string& url,
                          const std::string* postBody, long timeoutMs, size_t maxBody) {
        if (state.stopping || t_dropped) {
            Result r;
            r.error = "the game is closing";
            return r;
        }
        std::string why;
        const CurlApi* api = OpenCurl(library, &why);
        if (!api) {
            Result r;
            r.error = "HTTP is unavailable: " + library + " could not be loaded (" + why + ")";
            if (!state.toldUnavailable.exchange(true))
                MainThread::Post([line = r.error] { Log::Warning(line); });
            return r;
        }
        return Perform(*api, url, postBody, timeoutMs, maxBody, state.stopping);
    }

    // An answer of a scripted run, handed over at a fixed moment of game time.
    struct Scripted {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<std::function<void()>> answer;
    };

    // Runs `job` on a worker of its own; what it returns runs on the main
    // thread, unless the client is gone by then (requests it cut short end
    // within its grace and still report "the game is closing"). In a
    // scripted run the answer runs kScriptedAnswerSeconds of game time after
    // the request, whenever the network gave it.
    void Start(long timeoutMs, std::function<std::function<void()>(WorkerState&)> job) {
        uint64_t drops = 0;  // as the request is made: a drop after it drops it
        {
            std::lock_guard lock(TheHold().mutex);
            drops = TheHold().drops;
        }
        {
            std::lock_guard lock(state_->mutex);
            ++state_->running;
        }
        std::shared_ptr<Scripted> scripted;
        if (ScriptedRun()) {
            scripted = std::make_shared<Scripted>();
            // The hold before the first frame and the transfer's own timeout
            // bound the wait; a quit ends it at once.
            const auto limit = std::chrono::milliseconds(std::max(0L, timeoutMs) + 2000);
            MainThread::After(kScriptedAnswerSeconds, [scripted, limit] {
                std::unique_lock lock(scripted->mutex);
                const auto until = std::chrono::steady_clock::now() + limit;
                while (!scripted->answer && std::chrono::steady_clock::now() < until &&
                       !MainThread::Quitting())
                    scripted->ready.wait_for(lock, std::chrono::milliseconds(5));
                if (!scripted->answer) return;
                std::function<void()> answer = std::move(*scripted->answer);
                lock.unlock();
                answer();
            });
        }
        ++g_workersRunning;
        std::thread([state = state_, drops, scripted, job = std::move(job)] {
            {
                Hold& hold = TheHold();
                std::unique_lock lock(hold.mutex);
                hold.changed.wait(lock, [&] { return !hold.held || state->stopping || hold.drops != drops; });
                t_dropped = hold.drops != drops;
            }
            std::function<void()> answer = job(*state);
            std::lock_guard lock(state->mutex);
            if (!state->gone) {
                if (scripted) {
                    std::lock_guard hand(scripted->mutex);
                    scripted->answer = std::move(answer);
                    scripted->ready.notify_all();
                } else {
                    MainThread::Post(std::move(answer));
                }
            }
            --state->running;
            state->idle.notify_all();
            --g_workersRunning;
        }).detach();
    }

    const std::string library_;
    std::shared_ptr<WorkerState> state_;
};

}  // namespace

void HoldHttpStart() {
    std::lock_guard lock(TheHold().mutex);
    TheHold().held = true;
}

void ReleaseHttpStart(bool drop) {
    {
        std::lock_guard lock(TheHold().mutex);
        TheHold().held = false;
        if (drop) ++TheHold().drops;
    }
    TheHold().changed.notify_all();
}

std::unique_ptr<Http> MakeHttpClient() {
    return std::make_unique<CurlHttp>(CurlLibraryName());
}

int HttpWorkersRunning() {
    return g_workersRunning.load();
}

}  // namespace platform

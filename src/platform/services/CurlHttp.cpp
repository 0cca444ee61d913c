// HTTP on libcurl. Each request runs on its own worker thread; its result
// reaches the game through the main-thread queue. This is the only file that
// uses libcurl, so a build without it (the web build) swaps this file.
#include <curl/curl.h>

#include <atomic>
#include <list>
#include <mutex>
#include <set>
#include <thread>

#include "platform/services/MainThread.h"
#include "platform/services/Services.h"

namespace platform {
namespace {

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

Result Perform(const std::string& url, const std::string* postBody, long timeoutMs, size_t maxBody,
               const std::atomic<bool>& stopping) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Result r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the HTTP client could not start";
        return r;
    }
    Transfer t;
    t.maxBody = maxBody;
    t.stopping = &stopping;
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = curl_slist_append(nullptr, "Connection: close");
    if (postBody) headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (postBody) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.tooLong) {
        r.error = "the answer is longer than " + std::to_string(maxBody) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    } else {
        r.transportOk = true;
        r.body = std::move(t.body);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return r;
}

class CurlHttp : public Http {
  public:
    ~CurlHttp() override {
        stopping_ = true;
        std::lock_guard lock(mutex_);
        for (auto& w : workers_)
            if (w.joinable()) w.join();
    }

    void PostJson(const std::string& url, const std::string& jsonBody, const HttpOptions& options,
                  std::function<void(const HttpResponse&)> onSuccess,
                  std::function<void(const std::string&)> onError) override {
        Start([this, url, jsonBody, options, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
            Result r = Perform(url, &jsonBody, options.timeoutMs, options.maxBodyBytes, stopping_);
            MainThread::Post([r = std::move(r), onSuccess, onError] {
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
        Result r = Perform(url, nullptr, timeoutMs, 64 * 1024, stopping_);
        return r.transportOk && r.status > 0 && r.status < 400;
    }

    void ProbeAsync(const std::string& url, long timeoutMs, std::function<void(bool)> done) override {
        Start([this, url, timeoutMs, done = std::move(done)] {
            bool ok = Probe(url, timeoutMs);
            MainThread::Post([ok, done] {
                if (done) done(ok);
            });
        });
    }

  private:
    void Start(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        std::lock_guard lockFinished(finishedMutex_);
        // Finished workers are joined as new ones start.
        for (auto it = workers_.begin(); it != workers_.end();) {
            auto done = finished_.find(it->get_id());
            if (done != finished_.end()) {
                it->join();
                finished_.erase(done);
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        workers_.emplace_back([this, job = std::move(job)] {
            job();
            std::lock_guard l(finishedMutex_);
            finished_.insert(std::this_thread::get_id());
        });
    }

    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::list<std::thread> workers_;
    std::mutex finishedMutex_;
    std::set<std::thread::id> finished_;
};

}  // namespace

std::unique_ptr<Http> MakeHttpClient() {
    return std::make_unique<CurlHttp>();
}

}  // namespace platform

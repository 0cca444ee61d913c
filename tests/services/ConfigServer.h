// A reference configuration service on loopback for the publisher SDK's
// tests: POST /api/game-ads answers with the version code the test chose, or
// with one of the failure answers; GET /generate_204 is the probe endpoint.
// Started and stopped by the test that owns it.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// Answers HTTP requests from its own thread while the test chooses the next answer and reads the
// counters from another. The knobs the test turns are atomics, and the last body and post count
// share a mutex. The constructor returns only once the server is running, so Url() is usable at
// once, and the destructor stops it before joining the thread.
class ConfigServer {
  public:
    enum class Answer { Version, Slow, Malformed, Oversized, HttpError, NullData, TextVersion, AppError };

    ConfigServer() {
        server_.Post("/api/game-ads", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The request is recorded before the answer is made, and the lock is released
                // before any delay, so a test can read Posts() and LastBody() while a slow answer
                // is still pending.
                std::lock_guard lock(mutex_);
                lastBody_ = req.body;
                ++posts_;
            }
            // Read once, so the delay and the switch act on the same choice even if the test
            // changes it meanwhile.
            const Answer a = answer.load();
            if (a == Answer::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            switch (a) {
                case Answer::Version:
                // Slow differs from Version only by the sleep above; the body is the same.
                case Answer::Slow:
                    res.set_content(Body(200, std::to_string(versionCode.load())), "application/json");
                    break;
                case Answer::AppError:
                    // The failure is in the body's code field alone, as the HTTP status stays 200;
                    // HttpError below is the opposite kind.
                    res.set_content(Body(500, std::to_string(versionCode.load())), "application/json");
                    break;
                case Answer::Malformed:
                    res.set_content("{\"code\": 200, \"data\": {", "application/json");
                    break;
                case Answer::Oversized:
                    // A valid answer followed by 204800 spaces. It would still parse as JSON, so
                    // only a limit on size can turn it down.
                    res.set_content(Body(200, "8") + std::string(200 * 1024, ' '), "application/json");
                    break;
                case Answer::HttpError:
                    res.status = 500;
                    res.set_content("{\"error\": \"down\"}", "application/json");
                    break;
                case Answer::NullData:
                    res.set_content("{\"code\": 200, \"data\": null}", "application/json");
                    break;
                case Answer::TextVersion:
                    // The version arrives as a quoted string where a number is expected.
                    res.set_content(Body(200, "\"8\""), "application/json");
                    break;
            }
        });
        server_.Get("/generate_204", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the delay, so a probe whose caller gives up waiting is still seen.
            ++probes_;
            if (probeDelayMs.load() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(probeDelayMs.load()));
            res.status = 204;
        });
        server_.Get("/status_500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Binding here and not on the thread fixes the port, chosen by the system, before anyone
        // can ask for the address.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        // The thread sits in the listen call until the server is stopped, so joining first would
        // never return.
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string LastBody() {
        std::lock_guard lock(mutex_);
        return lastBody_;
    }
    int Posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    int Probes() const { return probes_.load(); }

    std::atomic<Answer> answer{Answer::Version};
    std::atomic<int> versionCode{0};
    std::atomic<int> delayMs{0};
    std::atomic<int> probeDelayMs{0};

  private:
    // The version is pasted in as raw JSON text, so the caller decides its type: 8 gives a number,
    // and 8 with its own quotes gives a string.
    static std::string Body(int code, const std::string& version) {
        return "{\"code\": " + std::to_string(code) +
               ", \"data\": {\"ad_type\": \"max\", \"ad_game_id\": \"g\", \"ad_fullscreen_id\": \"f\", "
               "\"ad_reward_id\": \"r\", \"version_code\": " +
               version + "}}";
    }
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string lastBody_;
    int posts_ = 0;
    std::atomic<int> probes_{0};
};

}  // namespace testing_support

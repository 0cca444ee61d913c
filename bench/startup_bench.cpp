// The game's start-up frames while the network misbehaves: the longest frame
// beside the median, with the connectivity probe hanging (an unreachable
// network) and with the configuration service answering after 3 s. Frames
// run in real time at 60 per second, as on a phone; the goal is no frame
// over 50 ms.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/GameSession.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"
#include "services/quorlan/QuorlanClient.h"
#include "services/quorlan/QuorlanManager.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// A loopback HTTP service: `hang` accepts and never answers; otherwise GET
// answers 204 at once and POST answers the configuration after `postDelay`.
class SlowService {
  public:
    SlowService(bool hang, std::chrono::milliseconds postDelay) : hang_(hang), delay_(postDelay) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0 from the zeroed struct, so bind picks a free one and parallel runs do
        // not collide. getsockname then reads the chosen port back for Url.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because Serve uses the listening socket at once.
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters: stop_ releases the waiting Answer threads, shutting the socket down makes
    // accept fail so that Serve returns, and only after Serve is joined can clients_ no longer
    // grow and be walked.
    ~SlowService() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        for (auto& t : clients_) t.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    // Each connection gets its own thread, so one that hangs or waits out the delay does not hold
    // up the next.
    void Serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            clients_.emplace_back([this, c] { Answer(c); });
        }
    }
    void Answer(int c) {
        char buf[4096];
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        // One recv is enough, since only the method at the start of the request is looked at. A
        // failed or closed read leaves an empty string, which is handled like a GET.
        std::string req(buf, n > 0 ? static_cast<size_t>(n) : 0);
        // Polling stop_ every 20 ms keeps the connection open and silent, yet lets the destructor
        // join this thread soon after it sets the flag.
        if (hang_) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (req.rfind("POST", 0) == 0) {
            auto until = SteadyClock::now() + delay_;
            while (!stop_ && SteadyClock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::string body = R"({"code":200,"data":{"version_code":1}})";
            std::string res =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
            ::send(c, res.data(), res.size(), MSG_NOSIGNAL);
        } else {
            std::string res = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
            ::send(c, res.data(), res.size(), MSG_NOSIGNAL);
        }
        ::close(c);
    }
    bool hang_;
    // Used for POST only, and not at all when hang_ is set.
    std::chrono::milliseconds delay_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the accept and client threads read it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Appended to by the Serve thread alone and read by the destructor after that thread is
    // joined, so it needs no lock.
    std::vector<std::thread> clients_;
};

struct FrameLog {
    std::vector<double> ms;
    double Longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    // Works on a copy, because nth_element reorders and the log keeps its frames in order. With an
    // even count it takes the upper of the two middle values: 1, 2, 3, 4 gives 3.
    double Median() const {
        if (ms.empty()) return 0;
        auto v = ms;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
};

// The whole start-up (splash, then the game scene) for `seconds` of real time.
FrameLog RunStartup(SlowService& service, double seconds, bool* answered) {
    auto dir =
        std::filesystem::temp_directory_path() / ("longreach-startup-bench-" + std::to_string(::getpid()));
    // Clears what an earlier run may have left under the same process id, so the start-up finds no
    // saved files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Files::SetDataDir(dir.string());
    platform::Prefs::Reset();
    platform::Settings::Reset();
    // Sends both the connectivity probe and the configuration request to the loopback service.
    // This has to be in place before the session starts.
    platform::Settings::Override({{"quorlan", {{"basePath", service.Url("/api")}}},
                                  {"network", {{"probeUrl", service.Url("/generate_204")}}},
                                  {"app", {{"uiCulture", "en-US"}}}});
    platform::Services::InstallLocal();
    // Both benchmarks run in one process, so the start-up state is reset for each run.
    Quorlan::QuorlanManager::ResetStartup();
    platform::Log::SetQuiet(true);
    int loaded = 0;
    // The handler captures a local by reference, so it must be removed before this function
    // returns.
    auto token = Quorlan::QuorlanClient::OnAdLoaded.Add([&] { ++loaded; });
    FrameLog log;
    {
        // The inner block destroys the session, then the engine, before the handler is removed and
        // the data directory deleted.
        platform::Engine engine;
        app::AddGameModules(engine, true, nullptr);
        app::GameSession session;
        app::Options options;
        options.headless = true;
        // A failed start is only printed; the frames still run and are logged.
        if (auto err = session.Start(options)) fprintf(stderr, "start-up failed: %s\n", err->c_str());
        const auto frame = std::chrono::microseconds(16667);
        auto next = SteadyClock::now();
        const auto end =
            next + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
        while (SteadyClock::now() < end) {
            auto t0 = SteadyClock::now();
            engine.Frame(1.0f / 60.0f);
            // Taken before the sleep, so a sample is the work of one frame and not its 16.667 ms
            // slot.
            log.ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count());
            // The schedule advances by a fixed step rather than from the current time. After a 50
            // ms frame the next ones start without sleeping until the schedule is caught up.
            next += frame;
            std::this_thread::sleep_until(next);
        }
        platform::Services::Reset();
    }
    Quorlan::QuorlanClient::OnAdLoaded.Remove(token);
    platform::Log::SetQuiet(false);
    *answered = loaded > 0;
    std::filesystem::remove_all(dir);
    return log;
}

// Counters are assigned, not summed, so with several iterations the last run's values would stand.
void Report(benchmark::State& state, const FrameLog& log, bool answered) {
    state.counters["longest_ms"] = log.Longest();
    state.counters["median_ms"] = log.Median();
    state.counters["frames"] = static_cast<double>(log.ms.size());
    state.counters["over_50ms"] =
        static_cast<double>(std::count_if(log.ms.begin(), log.ms.end(), [](double m) { return m > 50.0; }));
    // Becomes 1 when OnAdLoaded fired at least once during the run.
    state.counters["config_answered"] = answered ? 1 : 0;
}

// The service is built anew for each iteration and outlives RunStartup, so requests stay
// unanswered for the whole run. At 60 frames per second, 10.8 s is about 648 frames.
void BM_StartupProbeHangs(benchmark::State& state) {
    for (auto _ : state) {
        SlowService service(true, std::chrono::milliseconds(0));
        bool answered = false;
        // Past the probe's 10 s timeout, so the start-up's continuation is in the log too.
        FrameLog log = RunStartup(service, 10.8, &answered);
        Report(state, log, answered);
    }
}

void BM_StartupConfigAnswersAfter3s(benchmark::State& state) {
    for (auto _ : state) {
        SlowService service(false, std::chrono::milliseconds(3000));
        bool answered = false;
        // The probe's GET is answered at once and only the POST waits 3 s, so a 4 s run leaves up
        // to a second of frames after the answer.
        FrameLog log = RunStartup(service, 4.0, &answered);
        Report(state, log, answered);
    }
}

}  // namespace

// One iteration is a whole run in real time. The main thread sleeps through much of it, so wall
// time is reported instead of CPU time; the results to read are the counters.
BENCHMARK(BM_StartupProbeHangs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupConfigAnswersAfter3s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();

// Cost of a save on the caller's thread (serialise + hand to the background
// writer) in bursts of 11, as one coin reward causes, and the time from the
// last submission to a durable file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "economy/GameUtils.h"
#include "economy/SaveWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The process id in the name keeps two bench processes apart. Both benchmarks of one process get
// the same path, so each removes the directory when it ends and the next call creates it again.
std::string BenchDir() {
    auto d = std::filesystem::temp_directory_path() / ("longreach-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
}

UserData Sample() {
    UserData u;
    for (int i = 2; i < 12; ++i)
        u.UnlockSkins = Quorlan::GameUtils::AddItemToArray(u.UnlockSkins, std::to_string(i));
    u.Money = 4321;
    return u;
}

// Takes the samples by value, so sorting leaves the caller's order alone. The index is p times the
// count, cut to a whole number and capped at the last element: with 2200 samples, 0.50 reads index
// 1100, and 1.0 gives 2200, capped to 2199, the maximum. Needs at least one sample.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_SaveBurstCallerThread(benchmark::State& state) {
    std::string dir = BenchDir();
    SaveWriter writer(dir + "/player.quorlan");
    UserData u = Sample();
    std::vector<double> perSave;
    for (auto _ : state) {
        for (int i = 0; i < 11; ++i) {
            ++u.Money;
            auto t0 = Clock::now();
            writer.Submit(Quorlan::GameUtils::SerializePlayerData(u));
            perSave.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        // The pause keeps the wait for the disk out of the benchmark's own time; the perSave
        // samples are taken before it and are not affected.
        state.PauseTiming();
        writer.Flush();  // each burst starts with an idle writer, as between coin rewards
        state.ResumeTiming();
    }
    state.counters["p50_us"] = Percentile(perSave, 0.50);
    state.counters["p99_us"] = Percentile(perSave, 0.99);
    state.counters["max_us"] = Percentile(perSave, 1.0);
    state.counters["disk_writes_per_burst"] =
        static_cast<double>(writer.WritesDone()) / static_cast<double>(state.iterations());
    std::filesystem::remove_all(dir);
}
// 200 bursts of 11 give 2200 samples, so the p99 (index 2178) has 21 samples above it.
BENCHMARK(BM_SaveBurstCallerThread)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_SubmitToDurable(benchmark::State& state) {
    std::string dir = BenchDir();
    SaveWriter writer(dir + "/player.quorlan");
    UserData u = Sample();
    std::vector<double> latency;
    for (auto _ : state) {
        ++u.Money;
        auto t0 = Clock::now();
        writer.Submit(Quorlan::GameUtils::SerializePlayerData(u));
        // Flush sits inside the timed span here, unlike in the burst benchmark, so each sample
        // covers serialising, submitting and the wait for the writer.
        writer.Flush();
        latency.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["p50_ms"] = Percentile(latency, 0.50);
    state.counters["p99_ms"] = Percentile(latency, 0.99);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SubmitToDurable)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

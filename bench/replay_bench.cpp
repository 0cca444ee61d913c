// Memory a loaded replay holds against the size of its file. A long replay
// is written out (drags of 10 to 60 frames across the screen, a tap now and
// then) to about 2.2 MB; it is loaded and kept, and the heap in use after the
// load (glibc's mallinfo2, the parse's own garbage freed) is compared with
// the file's size. The same replay with every drag written out as one move a
// frame (what the reader kept before) is the reference beside it. Goal:
// under 10 times the file.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/input/Replay.h"

namespace {

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks and mapped ones
}

std::string WriteLongReplay(size_t targetBytes) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / "longreach-replay-bench.json";
    std::ofstream out(path);
    out << "{\"chapter\": \"chapter01\", \"expect\": \"playing\", \"events\": [\n";
    uint64_t frame = 0;
    size_t written = 0;
    for (int i = 0; written < targetBytes; ++i) {
        char line[200];
        const int frames = 10 + (i * 7) % 51;
        const float x = static_cast<float>((i * 37) % 1000) + 40,
                    y = static_cast<float>((i * 53) % 1800) + 60;
        int n;
        if (i % 50 == 49)
            n = std::snprintf(line, sizeof line, "%s{\"frame\": %llu, \"tap\": \"PauseButton\"}",
                              i ? ",\n" : "", static_cast<unsigned long long>(frame));
        else
            n = std::snprintf(
                line, sizeof line,
                "%s{\"frame\": %llu, \"type\": \"%s\", \"x\": %.1f, \"y\": %.1f, \"to\": [%.1f, "
                "%.1f], \"frames\": %d}",
                i ? ",\n" : "", static_cast<unsigned long long>(frame), i % 2 ? "move" : "down", x, y,
                1080 - x, 1920 - y, frames);
        out << line;
        written += static_cast<size_t>(n);
        frame += static_cast<uint64_t>(frames) + 1;
    }
    out << "\n]}\n";
    return path.string();
}

void BM_LoadedReplayMemory(benchmark::State& state) {
    platform::Log::SetQuiet(true);
    const std::string path = WriteLongReplay(2200000);
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    double held = 0, expanded = 0, steps = 0, entries = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        platform::Replay replay = platform::Replay::Load(path);
        held = static_cast<double>(HeapInUse() - before);
        {
            const size_t beforeSteps = HeapInUse();
            std::vector<platform::ReplayStep> all = replay.Expanded();
            expanded = static_cast<double>(HeapInUse() - beforeSteps) + held;
            steps = static_cast<double>(all.size());
        }
        entries = static_cast<double>(replay.events.size());
        benchmark::DoNotOptimize(replay);
    }
    state.counters["fileMB"] = fileBytes / 1e6;
    state.counters["heldMB"] = held / 1e6;
    state.counters["heldPerFileByte"] = held / fileBytes;
    state.counters["expandedPerFileByte"] = expanded / fileBytes;
    state.counters["entries"] = entries;
    state.counters["steps"] = steps;
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadedReplayMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

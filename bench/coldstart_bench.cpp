// Cold start: from spawning the process to its first drawn frame (the
// splash), and to the home screen, for `longreach` headless and in a window,
// side by side with a minimal SDL2 program that opens a window and presents
// one frame. Each iteration starts a fresh process with a fresh data folder;
// the child prints the monotonic clock at its marks (LONGREACH_STARTUP_MARKS).
// Window cases need a display (run under xvfb-run); without one they are skipped.
//
//   xvfb-run -a build/default/bench_coldstart_bench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

long long Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::string SelfDir() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// Runs `args` with `marks` set; returns the nanoseconds from the spawn to each mark.
std::map<std::string, long long> Spawn(std::vector<std::string> args, const char* marks) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    char dirTemplate[] = "/tmp/longreach-startup-XXXXXX";
    std::string dataDir = mkdtemp(dirTemplate) ? dirTemplate : "/tmp";
    if (args[0].find("longreach") != std::string::npos && args[0].find("bench") == std::string::npos) {
        args.push_back("--data-dir");
        args.push_back(dataDir);
    }
    const long long t0 = Now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("LONGREACH_STARTUP_MARKS", marks, 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::map<std::string, long long> out;
    FILE* in = fdopen(fds[0], "r");
    char line[512];
    while (in && std::fgets(line, sizeof line, in)) {
        char name[64];
        long long at = 0;
        if (std::sscanf(line, "startup-mark %63s %lld", name, &at) == 2) out[name] = at - t0;
    }
    if (in) fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return out;
}

bool HaveDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void Run(benchmark::State& state, std::vector<std::string> args, const char* marks, const char* mark,
         bool needsDisplay) {
    if (needsDisplay && !HaveDisplay()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        auto m = Spawn(args, marks);
        if (!m.count(mark)) {
            state.SkipWithError("the process printed no mark");
            return;
        }
        state.SetIterationTime(static_cast<double>(m[mark]) * 1e-9);
    }
}

// The reference: a window opened and one frame presented, nothing else.
int SdlMinimal() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_Window* w =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (!r) return 2;
    SDL_SetRenderDrawColor(r, 42, 47, 58, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::fprintf(stderr, "startup-mark first-frame %lld\n", Now());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--sdl-minimal") return SdlMinimal();
    const std::string game = SelfDir() + "/longreach";
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    auto add = [](const char* name, std::vector<std::string> args, const char* marks, const char* mark,
                  bool display) {
        benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { Run(s, args, marks, mark, display); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(display && std::string(mark) == "home" ? 3 : 10);
    };
    add("SdlMinimal/Window/FirstFrame", {self, "--sdl-minimal"}, "1", "first-frame", true);
    add("Longreach/Window/FirstFrame", {game, "--frames", "1"}, "1", "first-frame", true);
    add("Longreach/Headless/FirstFrame", {game, "--headless", "--frames", "1"}, "1", "first-frame", false);
    // Home: in a window the splash runs in real time (its bar and waits); headless
    // frames take the fixed 1/60 s, so the figure is the work alone.
    add("Longreach/Window/Home", {game, "--frames", "2000"}, "home", "home", true);
    add("Longreach/Headless/Home", {game, "--headless", "--frames", "2000"}, "home", "home", false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

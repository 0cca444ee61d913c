// An idle screen of the game as the window draws it at 1080 x 1920: a shipped
// replay plays headless up to the screen (the level-complete panel after
// chapter01 is won, the failed panel after chapter06 is lost, or the level
// itself, idle), then each iteration runs one frame of 1/60 s with the render
// module drawing into a software target that keeps its pixels, as the window
// does with a partial present. Counters: "drawn" is the share of the frames
// that drew anything, "redrawn" the share of the target's pixels drawn again
// per frame (1 = the whole target every frame), "parts" the boxes per drawn
// frame. The time is the CPU's whole frame, the software rasteriser included
// (so it runs long where much is redrawn).
//
// LONGREACH_BENCH_DUMP=N prints, for the first N frames measured, each item
// whose drawing changed and its box on the target (what keeps a screen busy).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlBackend.h"
#include "platform/scene/Engine.h"

using namespace platform;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

void Dump(const DrawList& before, const DrawList& after, int frame, const std::vector<PixelBox>& parts) {
    std::printf("frame %d: camera (%.4f %.4f) %.4f, %zu parts:", frame, after.camera.center.x,
                after.camera.center.y, after.camera.orthoSize, parts.size());
    for (const PixelBox& p : parts) std::printf(" [%.0f %.0f %.0f %.0f]", p.x0, p.y0, p.x1, p.y1);
    std::printf("\n");
    if (before.Size() != after.Size()) {
        std::printf("frame %d: %zu items, were %zu\n", frame, after.Size(), before.Size());
        return;
    }
    for (size_t i = 0; i < after.Size(); ++i) {
        const DrawItem& a = before.Items()[i];
        const DrawItem& b = after.Items()[i];
        if (a == b) continue;
        PixelBox box;
        const bool known = after.ItemBounds(b, kWidth, kHeight, box);
        std::printf(
            "frame %d: item %zu (shape %zu, layer %d, order %d, alpha %.3f) %s [%.0f %.0f %.0f %.0f]\n",
            frame, i, b.shape.index(), b.layer, b.order, b.color.a, known ? "at" : "unbounded", box.x0,
            box.y0, box.x1, box.y1);
    }
}

void IdleScreen(benchmark::State& state, const char* replayName, int extraFrames) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "longreach-screens-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Files::SetDataDir(dir.string());
    Prefs::Load();
    Log::SetQuiet(true);
    Camera::SetScreenSize(kWidth, kHeight);
    Replay replay = Replay::Load(Files::AssetPath(std::string("replays/") + replayName + ".json"));
    auto engine = std::make_unique<Engine>();
    Input::Reset();
    engine->AddModule<ReplayPlayer>(replay);
    engine->AddModule<InputModule>();
    engine->AddModule<PhysicsWorld>();
    auto* module = engine->AddModule<RenderModule>();
    app::Options options;
    options.headless = true;
    options.chapter = replay.chapter;
    app::GameSession session;
    if (auto err = session.Start(options)) {
        state.SkipWithError(err->c_str());
        return;
    }
    SoftwareTarget target(kWidth, kHeight);
    if (!target.Valid()) {
        state.SkipWithError(target.Error().c_str());
        return;
    }
    target.Backend()->SetKeepsFrame(true);
    module->AttachBackend(target.Backend());
    const uint64_t settle = replay.LastFrame() + static_cast<uint64_t>(extraFrames);
    for (uint64_t f = 0; f < settle; ++f) engine->Frame(1.0f / 60.0f);
    const char* dumpEnv = std::getenv("LONGREACH_BENCH_DUMP");
    const int dump = dumpEnv ? std::atoi(dumpEnv) : 0;
    DrawList shown = module->LastList();
    double drawn = 0, redrawn = 0, parts = 0, frames = 0;
    for (auto _ : state) {
        engine->Frame(1.0f / 60.0f);
        ++frames;
        if (!module->Rendered()) continue;
        ++drawn;
        if (frames <= dump)
            Dump(shown, module->LastList(), static_cast<int>(frames), module->RenderedParts());
        if (dump) shown = module->LastList();
        if (!module->RenderedPart()) {
            redrawn += 1;
            parts += 1;
            continue;
        }
        for (const PixelBox& p : module->RenderedParts())
            redrawn += (p.x1 - p.x0) * (p.y1 - p.y0) / (static_cast<double>(kWidth) * kHeight);
        parts += static_cast<double>(module->RenderedParts().size());
    }
    state.counters["drawn"] = frames > 0 ? drawn / frames : 0;
    state.counters["redrawn"] = frames > 0 ? redrawn / frames : 0;
    state.counters["parts"] = drawn > 0 ? parts / drawn : 0;
    state.SetLabel(session.Screen());
    module->AttachBackend(nullptr);
}

void BM_IdleComplete(benchmark::State& state) {
    IdleScreen(state, "chapter01_win", 360);
}
BENCHMARK(BM_IdleComplete)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_IdleFail(benchmark::State& state) {
    IdleScreen(state, "chapter06_fail", 360);
}
BENCHMARK(BM_IdleFail)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();

// Drawing frames at 1080 x 1920 through the software renderer and, when one
// can be created, an accelerated renderer (SDL_RENDERER_ACCELERATED).
//
//  * A synthetic busy frame: 200 shapes, 4 thick polylines (one an electric
//    beam with its scrolling pattern) and 30 text runs.
//  * The busiest chapter as the game draws it: the game scene spawned like a
//    command-line run, its recorded input played up to the release so the arm
//    is stretched across the level; each iteration builds the draw list from
//    the scene and renders it.
//
// Accelerated cases read one pixel back after every frame so the measured time
// includes the rasterising, not only the queueing. Without a GPU, run them
// under `xvfb-run -a`: SDL's OpenGL renderer then draws with Mesa's llvmpipe
// (a CPU rasteriser), which is what the numbers mean on such a machine. With
// no video driver at all they are skipped with a message.
//
// Measured on the 15-core build machine without a GPU (xvfb-run -a, llvmpipe),
// milliseconds per frame, before / after chords by sagitta and reused buffers:
//   chapter03, software      43.3 / 33.6 - 37.0   (7.2k / 4.8k triangles)
//   chapter03, accelerated    6.3 - 6.6 / 4.1 - 4.9
//   synthetic, software      52 - 56 / 33 - 35    (28.4k / 14.7k triangles)
//   synthetic, accelerated   14.4 - 14.6 / 8.9 - 9.3
//   tessellation only         2.15 / 0.58
// The accelerated time is mostly llvmpipe's rasterising threads; the wall
// time swings by a millisecond with the machine's load.
//
// With the player drawn from its rig, medians of 5 interleaved runs, before /
// after the covering wall replacing the clear (one unblended quad), adaptive
// round joins and caps, convex fans, and handing llvmpipe every thousand
// triangles (glFlush) so it rasterises while the rest is built:
//   chapter03, software      36.8 / 30.7          (5.1k / 4.7k triangles)
//   chapter03, accelerated    5.6 - 5.9 / 4.6 - 5.1; 3.7 - 3.9 when the
//                             machine is quiet (other builds running swing it)
//   synthetic, software      36.6 / 36.3          (14.7k / 14.0k triangles)
//   synthetic, accelerated   10.4 / 6.9
//   tessellation only         0.70 / 0.62
// The accelerated frame is now bound by the driver's per-triangle work on the
// calling thread (about 0.45 us a triangle) more than by filling pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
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

// A hidden window with an accelerated renderer, or a reason why not.
struct AcceleratedRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string error;

    AcceleratedRenderer() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video driver (run under xvfb-run -a): ") + SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer) error = std::string("no accelerated renderer: ") + SDL_GetError();
    }
    ~AcceleratedRenderer() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Waits for the frame to be drawn (a one-pixel read-back).
    void Finish() const {
        Uint32 pixel = 0;
        SDL_Rect r{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
};

void Describe(benchmark::State& state, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    int w = 0, h = 0;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && SDL_GetRendererOutputSize(renderer, &w, &h) == 0)
        state.SetLabel(std::string(info.name) + " " + std::to_string(w) + "x" + std::to_string(h));
}

// The game scene of a chapter, its replay played up to (not including) the
// release, so the hand is held at the end of its stretched arm.
struct ChapterScene {
    std::unique_ptr<Engine> engine;
    std::string error;

    explicit ChapterScene(const std::string& replayName) {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / "longreach-render-bench";
        fs::create_directories(dir);
        Files::SetDataDir(dir.string());
        Prefs::Load();
        Log::SetQuiet(true);
        Camera::SetScreenSize(kWidth, kHeight);
        Replay replay = Replay::Load(Files::AssetPath("replays/" + replayName + ".json"));
        const uint64_t release = replay.LastFrame();
        engine = std::make_unique<Engine>();
        Input::Reset();
        engine->AddModule<ReplayPlayer>(replay);
        engine->AddModule<InputModule>();
        engine->AddModule<PhysicsWorld>();
        app::Options options;
        options.headless = true;
        options.chapter = replay.chapter;
        app::GameSession session;
        if (auto err = session.Start(options)) {
            error = *err;
            return;
        }
        for (uint64_t f = 0; f < release; ++f) engine->Frame(1.0f / 60.0f);
    }
};

// chapter03 is one of the four chapters with the most objects (14) and has
// the longest arm of them: two bars and four bends.
constexpr const char* kBusiestReplay = "chapter03_win";

void BM_SoftwareChapterFrame(benchmark::State& state) {
    ChapterScene scene(kBusiestReplay);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    SoftwareTarget target(kWidth, kHeight);
    if (!target.Valid()) {
        state.SkipWithError(target.Error().c_str());
        return;
    }
    DrawList list;
    for (auto _ : state) {
        RenderModule::BuildList(scene.engine->GetScene(), list, kWidth, kHeight);
        target.Render(list);
    }
    state.counters["items"] = static_cast<double>(list.Size());
    state.counters["triangles"] = static_cast<double>(target.Backend()->LastTriangleCount());
}
BENCHMARK(BM_SoftwareChapterFrame)->Unit(benchmark::kMillisecond);

void BM_AcceleratedChapterFrame(benchmark::State& state) {
    ChapterScene scene(kBusiestReplay);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    AcceleratedRenderer gpu;
    if (!gpu.renderer) {
        state.SkipWithError(gpu.error.c_str());
        return;
    }
    Describe(state, gpu.renderer);
    SdlBackend backend(gpu.renderer);
    DrawList list;
    for (auto _ : state) {
        RenderModule::BuildList(scene.engine->GetScene(), list, kWidth, kHeight);
        backend.Render(list);
        gpu.Finish();
    }
    state.counters["items"] = static_cast<double>(list.Size());
    state.counters["triangles"] = static_cast<double>(backend.LastTriangleCount());
}
BENCHMARK(BM_AcceleratedChapterFrame)->Unit(benchmark::kMillisecond);

// The CPU side of the chapter frame alone: the draw list from the scene.
void BM_BuildChapterList(benchmark::State& state) {
    ChapterScene scene(kBusiestReplay);
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    DrawList list;
    for (auto _ : state) RenderModule::BuildList(scene.engine->GetScene(), list, kWidth, kHeight);
    state.counters["items"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_BuildChapterList)->Unit(benchmark::kMicrosecond);
DrawList BusyScene(float time) {
    DrawList list;
    list.camera.orthoSize = 9;
    list.clearColor = {0.95f, 0.9f, 0.85f, 1};
    for (int i = 0; i < 200; ++i) {
        float x = -4.5f + static_cast<float>(i % 20) * 0.47f, y = -8 + static_cast<float>(i / 20) * 1.6f;
        Color c{0.5f + 0.5f * std::sin(i * 0.7f), 0.6f, 0.5f + 0.5f * std::cos(i * 0.3f), 1};
        Affine2 t = Affine2::TRS({x, y}, time + i * 0.1f, {1, 1});
        switch (i % 4) {
            case 0:
                list.Circle(Space::World, {0, 0}, 0.3f, c, t, 0, i);
                break;
            case 1:
                list.RoundRect(Space::World, {-0.3f, -0.2f}, {0.3f, 0.2f}, 0.08f, c, t, 0, i);
                break;
            case 2:
                list.Polygon(Space::World,
                             {{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {0, 0}, {-0.3f, 0.3f}}, c, t, 0,
                             i);
                break;
            default:
                list.Ellipse(Space::World, {0, 0}, {0.35f, 0.2f}, c, t, 0, i);
                break;
        }
    }
    for (int k = 0; k < 4; ++k) {
        PolylineShape line;
        for (int p = 0; p < 12; ++p)
            line.points.push_back({-4 + p * 0.7f, -6 + k * 4 + std::sin(p + time + k) * 0.8f});
        line.width = 0.25f;
        line.cornerVertices = 5;
        line.capVertices = 20;
        if (k == 3) {
            line.pattern = LinePattern::Zigzag;
            line.patternLength = 0.8f;
            line.patternOffset = time * 3;
        }
        list.Polyline(Space::World, line,
                      k == 0 ? Color{0.95f, 0.45f, 0.48f, 1} : Color{0.5f, 0.7f, 0.94f, 1}, {}, 1, 0);
    }
    for (int i = 0; i < 30; ++i) {
        TextShape text;
        text.text = "LEVEL " + std::to_string(i + 1) + " <color=yellow>+50</color> coins";
        text.min = {40.0f + (i % 2) * 520, 40.0f + (i / 2) * 120};
        text.max = text.min + glm::vec2{500, 100};
        text.style.fontSize = 36;
        text.style.face = i % 2 ? FontFace::Bold : FontFace::Regular;
        list.Text(Space::Screen, text, {0.2f, 0.18f, 0.25f, 1}, {}, 0, i);
    }
    return list;
}

void BM_SoftwareBusyFrame(benchmark::State& state) {
    SoftwareTarget target(1080, 1920);
    if (!target.Valid()) {
        state.SkipWithError(target.Error().c_str());
        return;
    }
    float time = 0;
    for (auto _ : state) {
        DrawList list = BusyScene(time);
        target.Render(list);
        time += 1.0f / 60;
    }
    state.counters["triangles"] = static_cast<double>(target.Backend()->LastTriangleCount());
}
BENCHMARK(BM_SoftwareBusyFrame)->Unit(benchmark::kMillisecond);

void BM_AcceleratedBusyFrame(benchmark::State& state) {
    AcceleratedRenderer gpu;
    if (!gpu.renderer) {
        state.SkipWithError(gpu.error.c_str());
        return;
    }
    Describe(state, gpu.renderer);
    SdlBackend backend(gpu.renderer);
    float time = 0;
    for (auto _ : state) {
        DrawList list = BusyScene(time);
        backend.Render(list);
        gpu.Finish();
        time += 1.0f / 60;
    }
    state.counters["triangles"] = static_cast<double>(backend.LastTriangleCount());
}
BENCHMARK(BM_AcceleratedBusyFrame)->Unit(benchmark::kMillisecond);

void BM_TessellateOnly(benchmark::State& state) {
    // The CPU part alone: building the scene's triangles without drawing them.
    DrawList list = BusyScene(0);
    Camera2D cam = list.camera;
    for (auto _ : state) {
        Mesh mesh;
        for (const DrawItem& item : list.Items()) {
            Affine2 t = cam.WorldToPixel() * item.transform;
            if (const auto* e = std::get_if<EllipseShape>(&item.shape))
                FillPolygon(mesh, EllipseOutline(e->center, e->radii, t), item.color);
            if (const auto* l = std::get_if<PolylineShape>(&item.shape)) {
                std::vector<glm::vec2> pts;
                for (glm::vec2 p : l->points) pts.push_back(t.Apply(p));
                StrokePolyline(mesh, pts, l->width * t.MeanScale(), l->cornerVertices, l->capVertices, false,
                               item.color);
            }
        }
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_TessellateOnly);
}  // namespace

BENCHMARK_MAIN();

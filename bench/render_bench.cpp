// Drawing a busy frame at 1080 x 1920: 200 shapes, 4 thick polylines (one an
// electric beam with its scrolling pattern) and 30 text runs, through the
// software renderer and, when one can be created, an accelerated renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/render/SdlBackend.h"

using namespace platform;

namespace {
DrawList BusyScene(float time) {
    DrawList list;
    list.camera.orthoSize = 9;
    list.clearColor = {0.95f, 0.9f, 0.85f, 1};
    for (int i = 0; i < 200; ++i) {
        float x = -4.5f + static_cast<float>(i % 20) * 0.47f, y = -8 + static_cast<float>(i / 20) * 1.6f;
        Color c{0.5f + 0.5f * std::sin(i * 0.7f), 0.6f, 0.5f + 0.5f * std::cos(i * 0.3f), 1};
        Affine2 t = Affine2::TRS({x, y}, time + i * 0.1f, {1, 1});
        switch (i % 4) {
            case 0: list.Circle(Space::World, {0, 0}, 0.3f, c, t, 0, i); break;
            case 1: list.RoundRect(Space::World, {-0.3f, -0.2f}, {0.3f, 0.2f}, 0.08f, c, t, 0, i); break;
            case 2: list.Polygon(Space::World, {{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {0, 0}, {-0.3f, 0.3f}}, c, t, 0, i); break;
            default: list.Ellipse(Space::World, {0, 0}, {0.35f, 0.2f}, c, t, 0, i); break;
        }
    }
    for (int k = 0; k < 4; ++k) {
        PolylineShape line;
        for (int p = 0; p < 12; ++p) line.points.push_back({-4 + p * 0.7f, -6 + k * 4 + std::sin(p + time + k) * 0.8f});
        line.width = 0.25f;
        line.cornerVertices = 5;
        line.capVertices = 20;
        if (k == 3) {
            line.pattern = LinePattern::Zigzag;
            line.patternLength = 0.8f;
            line.patternOffset = time * 3;
        }
        list.Polyline(Space::World, line, k == 0 ? Color{0.95f, 0.45f, 0.48f, 1} : Color{0.5f, 0.7f, 0.94f, 1}, {}, 1, 0);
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video driver");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no accelerated renderer");
        return;
    }
    {
        SdlBackend backend(renderer);
        float time = 0;
        for (auto _ : state) {
            DrawList list = BusyScene(time);
            backend.Render(list);
            SDL_RenderFlush(renderer);
            time += 1.0f / 60;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
            if (const auto* e = std::get_if<EllipseShape>(&item.shape)) FillPolygon(mesh, EllipseOutline(e->center, e->radii, t), item.color);
            if (const auto* l = std::get_if<PolylineShape>(&item.shape)) {
                std::vector<glm::vec2> pts;
                for (glm::vec2 p : l->points) pts.push_back(t.Apply(p));
                StrokePolyline(mesh, pts, l->width * t.MeanScale(), l->cornerVertices, l->capVertices, false, item.color);
            }
        }
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_TessellateOnly);
}  // namespace

BENCHMARK_MAIN();

#include "app/WebMain.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/WebStorage.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/Widgets.h"

namespace app {
namespace {

// Where the player's files live in the page's file system (kept in IndexedDB).
constexpr const char* kSaveDir = "/save";

struct WebGame {
    Options options;
    std::unique_ptr<GameRun> run;
    bool failed = false;
    bool hidden = false;
    std::string report;  // the last report handed to the page
};

WebGame& Game() {
    static WebGame* game = new WebGame();  // lives as long as the page
    return *game;
}

// clang-format off
EM_JS(void, longreach_js_notice, (const char* text), {
    if (Module.longreachNotice) Module.longreachNotice(UTF8ToString(text));
});

// Timing for the page and its test: when the first frame was drawn, and
// how long each frame's work took.
EM_JS(void, longreach_js_frame, (double started, double ended, double gameTime), {
    var t = Module.longreachTiming;
    if (!t) t = Module.longreachTiming = {firstFrame: -1, frames: 0, gameTime: 0, work: [], starts: []};
    if (t.firstFrame < 0) {
        t.firstFrame = ended;
        if (Module.longreachFirstFrame) Module.longreachFirstFrame();
    }
    t.frames++;
    t.gameTime = gameTime;
    if (t.work.length < 100000) {
        t.work.push(ended - started);
        t.starts.push(started);
    }
});
// clang-format on

bool StartGame(WebGame& g) {
    using platform::WebStorage;
    if (WebStorage::GetState() == WebStorage::State::Loading) return false;
    if (WebStorage::GetState() == WebStorage::State::Unavailable) {
        std::string why = WebStorage::Problem();
        platform::Log::Warning("Progress will not be kept: this browser offers no lasting storage (" + why +
                               ")");
        longreach_js_notice("Progress will not be kept in this window");
    }
    // Sounds are made afresh on each visit in the page: a cache folder left by
    // an older build would only take the space the saves need.
    std::error_code ec;
    std::filesystem::remove_all(std::string(kSaveDir) + "/cache", ec);
    g.run = std::make_unique<GameRun>(g.options);
    if (auto code = g.run->Start()) {
        g.failed = true;
        longreach_js_notice("The game could not start");
        emscripten_cancel_main_loop();
    }
    return true;
}

void Frame() {
    WebGame& g = Game();
    if (g.failed) return;
    if (!g.run && !StartGame(g)) return;
    if (g.failed) return;
    double started = emscripten_get_now();
    bool more = g.run->Step();
    longreach_js_frame(started, emscripten_get_now(), platform::Time::time + platform::Time::deltaTime);
    if (!more) {
        g.run->Finish();
        emscripten_cancel_main_loop();
    }
}

}  // namespace

int WebMain(int argc, char** argv) {
    WebGame& g = Game();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto err = ParseArgs(args, g.options)) {
        std::cerr << "longreach: " << *err << "\n";
        longreach_js_notice(("Bad page options: " + *err).c_str());
        return 2;
    }
    g.options.headless = false;
    g.options.dataDir = kSaveDir;
    platform::WebStorage::Mount(kSaveDir);
    // The frame rate follows the browser's (requestAnimationFrame); never returns.
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}

}  // namespace app

// The page's queries for tests: the same fields as --report.
extern "C" EMSCRIPTEN_KEEPALIVE const char* longreach_report() {
    app::WebGame& g = app::Game();
    g.report =
        g.run ? g.run->Session().BuildReport().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              : std::string("null");
    return g.report.c_str();
}

// Where a world point is on the canvas, as a fraction of its width and height
// (for tests that touch an object), written to out[0..1]; false before play.
extern "C" EMSCRIPTEN_KEEPALIVE int longreach_world_to_screen(float x, float y, float* out) {
    platform::Camera* camera = platform::Camera::Main();
    if (!app::Game().run || !camera) return 0;
    glm::vec2 p = camera->WorldToScreen(glm::vec3(x, y, 0.0f));
    out[0] = p.x / static_cast<float>(std::max(1, platform::Camera::ScreenWidth()));
    out[1] = p.y / static_cast<float>(std::max(1, platform::Camera::ScreenHeight()));
    return 1;
}

// The centre of the active, usable button named `name`, as fractions of the
// canvas like longreach_world_to_screen; false when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE int longreach_button_center(const char* name, float* out) {
    if (!app::Game().run || !platform::Engine::HasCurrent()) return 0;
    const int w = std::max(1, platform::Camera::ScreenWidth()),
              h = std::max(1, platform::Camera::ScreenHeight());
    platform::CanvasScaler scaler;
    const glm::vec2 size = platform::ui::CurrentCanvasSize();
    bool found = false;
    platform::ui::WalkCanvases(platform::Engine::Current().GetScene(), size,
                               [&](const platform::ui::Element& e) {
                                   auto* button = e.object->GetComponent<platform::Button>();
                                   if (e.object->name != name || !button || !button->interactable ||
                                       !e.interactable || e.alpha <= 0.0f)
                                       return;
                                   glm::vec2 c = e.toCanvas.Apply(e.rect.Center());
                                   glm::vec2 px = scaler.CanvasToPixel(w, h).Apply({c.x, size.y - c.y});
                                   out[0] = px.x / static_cast<float>(w);
                                   out[1] = px.y / static_cast<float>(h);
                                   found = true;
                               });
    return found ? 1 : 0;
}

// Holds the game between frames (1) or lets it go on (0): a test takes its
// picture of a known moment.
extern "C" EMSCRIPTEN_KEEPALIVE void longreach_hold(int hold) {
    if (hold)
        emscripten_pause_main_loop();
    else
        emscripten_resume_main_loop();
}

// The page was hidden (0) or shown again (1). Hidden, the game stops between
// frames (no frames, no game time: nothing that pays or counts down moves on)
// and a drag in progress ends as if the finger lifted; shown again, it goes
// on from where it was, without a jump over the time away.
extern "C" EMSCRIPTEN_KEEPALIVE void longreach_page_visible(int visible) {
    app::WebGame& g = app::Game();
    if (!visible == g.hidden) return;
    g.hidden = !visible;
    app::WindowHost* window = g.run ? g.run->Window() : nullptr;
    if (g.hidden) {
        if (window) window->EndPointer();
        if (g.run) {
            g.run->Step();  // the release reaches the game before it stops
            platform::Prefs::Save();
        }
        emscripten_pause_main_loop();
    } else {
        if (window) window->RestartFrameClock();
        emscripten_resume_main_loop();
    }
}

// The page is being hidden or closed: keep the preferences.
extern "C" EMSCRIPTEN_KEEPALIVE void longreach_page_hidden() {
    if (app::Game().run) platform::Prefs::Save();
}

#else

namespace app {
int WebMain(int, char**) {
    return 2;
}
}  // namespace app

#endif

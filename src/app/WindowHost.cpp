#include "app/WindowHost.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/X11Window.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlBackend.h"

namespace app {
namespace {

constexpr float kMaxFrameTime = 0.1f;

// The game's own icon on the window (the title bar, the task switcher). A
// missing or unreadable icon leaves the desktop's default and says why once.
void SetWindowIcon(SDL_Window* window) {
#ifdef __EMSCRIPTEN__
    (void)window;  // the page's manifest and favicon carry the icon
#else
    const std::string path = platform::Files::AssetPath("icons/longreach-64.png");
    std::string error;
    auto image = platform::ReadPng(path, &error);
    if (!image) {
        platform::Log::Warning("The window keeps the desktop's default icon: " + error);
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image->pixels.data(), image->width, image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
#endif
}

}  // namespace

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
    backend_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::optional<std::string> WindowHost::StartVideo() {
    if (videoInit_) return std::nullopt;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
    videoInit_ = true;
    return std::nullopt;
}

std::optional<std::string> WindowHost::Open(const std::string& title) {
    if (auto err = StartVideo()) return err;
    // With no display SDL quietly falls back to its offscreen driver; only
    // take that when it was asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && *asked))
        return std::string("no display (only the ") + driver + " video driver)";
    // Portrait 9:16, about 85% of the display's height.
    int h = 1280;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) h = std::max(320, usable.h * 85 / 100);
    int w = h * 9 / 16;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return std::string("the window could not be opened: ") + SDL_GetError();
    SetWindowIcon(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return std::string("no renderer for the window: ") + SDL_GetError();
    backend_ = std::make_unique<platform::SdlBackend>(renderer_);
    if (partial_.Open(window_, renderer_))
        platform::Log::Message(std::string("Presenting only what changed (OpenGL on the CPU: ") +
                               partial_.RendererName() + ")");
    UpdateScreenSize();
    backend_->SetKeepsFrame(frame_ != nullptr || partial_.Active());
    UpdateDisplay();
    lastTicks_ = SDL_GetPerformanceCounter();
    return std::nullopt;
}

void WindowHost::Attach(platform::RenderModule& module) {
    module.AttachBackend(backend_.get());
    module_ = &module;
}

double WindowHost::SdlClock::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowHost::SdlClock::Sleep(double seconds) {
    // Whole milliseconds, rounded down: never spins, at worst a frame starts a little early.
    if (seconds >= 0.001) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

// The refresh rate of the display the window is on, and whether presenting waits for it.
void WindowHost::UpdateDisplay() {
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index == displayIndex_) return;
    displayIndex_ = index;
    SDL_DisplayMode mode{};
    int hz = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 ? mode.refresh_rate : 0;
    SDL_RendererInfo info{};
    // A partial present copies at once, without waiting for the display.
    bool vsync = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                 !partial_.Active();
    pacer_.SetDisplay(hz, vsync);
}

void WindowHost::UpdateScreenSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        platform::Camera::SetScreenSize(w, h);
        if (w != frameWidth_ || h != frameHeight_) {
            MakeFrameTarget(w, h);
            SizeChanged();
        }
    }
    if (platform::Screen::bottomInset != viewInset_) {
        viewInset_ = platform::Screen::bottomInset;
        SizeChanged();
    }
}

void WindowHost::SizeChanged() {
    if (module_) module_->Invalidate();
    // A swap now, before the frame is drawn, shows the last frame once more
    // and lets the driver take the new size for the drawing that follows.
    if (partial_.Active() && presentedOnce_) SDL_RenderPresent(renderer_);
    wholePresents_ = 2;
}

// F11 and the settings panel's button. Where no window manager would make the
// window fullscreen, the window covers its display itself, without borders
// (SDL would only believe it did).
void WindowHost::ToggleFullscreen() {
#ifdef __EMSCRIPTEN__
    // The browser's fullscreen is the page's (its letterboxing stays), asked
    // for within the touch that pressed the button.
    EM_ASM({
        if (Module.longreachFullscreen) Module.longreachFullscreen();
    });
#else
    fullscreen_ = !fullscreen_;
    if (fullscreen_ && !WindowManagerCanGoFullscreen(window_)) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect bounds{};
        const int index = SDL_GetWindowDisplayIndex(window_);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            covering_ = true;
        }
    } else if (fullscreen_) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (covering_) {
        covering_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    SizeChanged();
#endif
}

// Frames are drawn into a texture that keeps its pixels, then copied to the
// window: a frame that changes a little redraws only that part. Without
// render targets the frames go straight to the window, drawn whole. With a
// partial present the window's back buffer is that texture.
void WindowHost::MakeFrameTarget(int w, int h) {
    SDL_SetRenderTarget(renderer_, nullptr);
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameWidth_ = w;
    frameHeight_ = h;
    if (partial_.Active()) {
        if (backend_) backend_->SetKeepsFrame(true);
        if (module_) module_->Invalidate();  // a resized back buffer lost its pixels
        return;
    }
#ifndef __EMSCRIPTEN__
    SDL_RendererInfo info{};
    // (Not in the browser: there each bind of a target texture waits for the
    // GPU to check the framebuffer, about 12 ms a frame on a software GPU.)
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE))
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
#endif
    if (frame_ && SDL_SetRenderTarget(renderer_, frame_) != 0) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    if (frame_) SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    if (backend_) backend_->SetKeepsFrame(frame_ != nullptr);
    if (module_) module_->Invalidate();
}

void WindowHost::EndPointer() {
    fingerDown_ = false;
    if (platform::Input::GetMouseButton(0))
        platform::Input::Feed(platform::PointerType::Up, platform::Input::MousePosition());
}

void WindowHost::RestartFrameClock() {
    lastTicks_ = SDL_GetPerformanceCounter();
}

bool WindowHost::PollEvents(platform::Scene& scene) {
    UpdateScreenSize();
    if (platform::Application::fullscreenToggleRequested) {
        platform::Application::fullscreenToggleRequested = false;
        ToggleFullscreen();
    }
    // Mouse coordinates are in window points; the game works in output pixels.
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    auto toPixels = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(outW) / std::max(winW, 1),
                         y * static_cast<float>(outH) / std::max(winH, 1));
    };
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_MOVED ||
                    e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    UpdateDisplay();
                // A size change forces whole presents (UpdateScreenSize sees it).
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) SizeChanged();
                // What the window shows may be gone: draw it again even if nothing changed.
                if (module_ &&
                    (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED))
                    module_->Invalidate();
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) {
                    ToggleFullscreen();
                } else if (e.key.keysym.sym == SDLK_F12) {
                    Screenshot(scene);
                } else if (e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z) {
                    platform::Keys::Press(static_cast<char>(e.key.keysym.sym));
                }
                break;
            // SDL also reports touches as mouse events; those come through the finger events.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    platform::Input::Feed(platform::PointerType::Down, toPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    platform::Input::Feed(platform::PointerType::Up, toPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    platform::Input::Feed(platform::PointerType::Move, toPixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One pointer: the first finger down owns it until it lifts.
                glm::vec2 p(e.tfinger.x * outW, e.tfinger.y * outH);
                if (e.type == SDL_FINGERDOWN) {
                    if (fingerDown_) break;
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                    platform::Input::Feed(platform::PointerType::Down, p);
                } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    if (e.type == SDL_FINGERUP) {
                        fingerDown_ = false;
                        platform::Input::Feed(platform::PointerType::Up, p);
                    } else {
                        platform::Input::Feed(platform::PointerType::Move, p);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    return open;
}

float WindowHost::FrameTime() {
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    return std::clamp(static_cast<float>(dt), 1e-4f, kMaxFrameTime);
}

void WindowHost::Present() {
    const bool present = !module_ || module_->Rendered();
    if (present && partial_.Active() && wholePresents_ > 0) {
        SDL_RenderPresent(renderer_);
        // Counted down only once the X window has the size SDL reports (a
        // fullscreen request is answered a few frames later).
        int w = 0, h = 0, xw = 0, xh = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (!X11WindowSize(window_, xw, xh) || (xw == w && xh == h)) --wholePresents_;
        if (wholePresents_ > 0 && module_) module_->Invalidate();
    } else if (present && partial_.Active()) {
        if (module_ && module_->RenderedPart()) {
            // Each part that was drawn again, on its own.
            for (const platform::PixelBox& part : module_->RenderedParts()) {
                const int x0 = static_cast<int>(std::floor(part.x0)),
                          y0 = static_cast<int>(std::floor(part.y0));
                partial_.Present(x0, y0, static_cast<int>(std::ceil(part.x1)) - x0,
                                 static_cast<int>(std::ceil(part.y1)) - y0);
            }
        } else {
            partial_.PresentAll();
        }
    } else if (present && frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        SDL_SetRenderTarget(renderer_, frame_);
    } else if (present) {
        SDL_RenderPresent(renderer_);
    }
    if (present && !presentedOnce_) {
        presentedOnce_ = true;
        // For bench/first-frame: when the first frame reached the screen.
        if (SDL_getenv("LONGREACH_FIRST_FRAME_MARK")) {
            auto now = std::chrono::system_clock::now().time_since_epoch();
            std::fprintf(
                stderr, "first-frame %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        }
    }
#ifndef __EMSCRIPTEN__
    // In the browser the animation frame that runs each step is the pace.
    pacer_.EndFrame(platform::Application::targetFrameRate, present);
#endif
}

void WindowHost::Screenshot(platform::Scene& scene) {
    namespace fs = std::filesystem;
    fs::path dir = screenshotDir_.empty() ? fs::path(platform::Files::DataDir()) : fs::path(screenshotDir_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path file;
    do {
        file = dir / ("screenshot-" + std::to_string(++shots_) + ".png");
    } while (fs::exists(file, ec) && shots_ < 100000);
    std::string error;
    if (platform::RenderModule::SaveScreenshot(scene, file.string(), 1080, 1920, &error))
        platform::Log::Message("Screenshot saved: " + file.string());
    else
        platform::Log::Warning("The screenshot could not be saved: " + error);
}

}  // namespace app

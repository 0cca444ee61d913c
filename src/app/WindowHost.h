// The desktop window: a resizable portrait SDL window with a vsynced
// renderer. Each frame it turns SDL events into the one pointer
// (Input::Feed, screen pixels of the render output), handles F11
// (fullscreen), F12 (screenshot into the data directory) and closing, and
// presents what the RenderModule drew through its SdlBackend.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace platform {
class SdlBackend;
class RenderModule;
class Scene;
}  // namespace platform

namespace app {

class WindowHost {
  public:
    WindowHost();
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window; an error text when there is no display.
    std::optional<std::string> Open(const std::string& title);
    // Attaches the window's backend to the module (it then draws each frame).
    void Attach(platform::RenderModule& module);

    // Handles pending events; false once the window was closed.
    bool PollEvents(platform::Scene& scene);
    // Seconds since the previous call, capped so a stall does not jump the game.
    float FrameTime();
    void Present();

    bool Fullscreen() const { return fullscreen_; }
    // Where F12 puts its screenshots (the data directory unless set).
    void SetScreenshotDir(std::string dir) { screenshotDir_ = std::move(dir); }

  private:
    void UpdateScreenSize();
    void Screenshot(platform::Scene& scene);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<platform::SdlBackend> backend_;
    bool videoInit_ = false;
    bool fullscreen_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;  // the finger that owns the pointer
    uint64_t lastTicks_ = 0;
    uint64_t lastPresent_ = 0;
    int shots_ = 0;
    std::string screenshotDir_;
};

}  // namespace app

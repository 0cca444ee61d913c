// The desktop window: a resizable portrait SDL window with a vsynced
// renderer. Each frame it turns SDL events into the one pointer
// (Input::Feed, screen pixels of the render output), handles F11
// (fullscreen), F12 (screenshot into the data directory) and closing, and
// presents what the RenderModule drew through its SdlBackend. A frame the
// module found unchanged is not presented again; one that changed a little
// is drawn and shown only where it changed (a frame texture that keeps its
// pixels, or PartialPresent where OpenGL runs on the CPU). The FramePacer
// holds every frame to the display's rate and the game's request.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/FramePacer.h"
#include "app/PartialPresent.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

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

    // Starts SDL's video (the display connection and its input method); an
    // error text when there is none. Open does it when it was not done.
    std::optional<std::string> StartVideo();
    // Opens the window; an error text when there is no display.
    std::optional<std::string> Open(const std::string& title);
    // Attaches the window's backend to the module (it then draws each frame).
    void Attach(platform::RenderModule& module);

    // Handles pending events; false once the window was closed.
    bool PollEvents(platform::Scene& scene);
    // Seconds since the previous call, capped so a stall does not jump the game.
    float FrameTime();
    // Presents the frame if the module rendered one, then waits out the rest of the frame.
    void Present();
    const FramePacer& Pacer() const { return pacer_; }
    // True when frames are shown only where they changed (PartialPresent).
    bool PresentsInPart() const { return partial_.Active(); }
    SDL_Window* Window() const { return window_; }

    bool Fullscreen() const { return fullscreen_; }
    // In or out of fullscreen (F11, the settings panel's button); in the
    // browser the page does it.
    void ToggleFullscreen();
    // The page or window went away for a while: the finger or button that
    // held the pointer lets go of it, and the next frame time starts afresh
    // (the game does not jump over the time it was away).
    void EndPointer();
    void RestartFrameClock();
    // Where F12 puts its screenshots (the data directory unless set).
    void SetScreenshotDir(std::string dir) { screenshotDir_ = std::move(dir); }

  private:
    class SdlClock : public FrameClock {
      public:
        double Now() override;
        void Sleep(double seconds) override;
    };

    void UpdateScreenSize();
    // The window, the display or the game's view (the banner's strip) changed
    // size: the next frames are drawn and presented whole (see wholePresents_).
    void SizeChanged();
    void UpdateDisplay();
    void MakeFrameTarget(int w, int h);
    void Screenshot(platform::Scene& scene);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<platform::SdlBackend> backend_;
    platform::RenderModule* module_ = nullptr;
    SdlClock clock_;
    FramePacer pacer_{clock_};
    int displayIndex_ = -1;
    PartialPresent partial_;        // active: frames stay in the back buffer, only changes are shown
    SDL_Texture* frame_ = nullptr;  // what the frames are drawn into (null: the window itself)
    int frameWidth_ = 0, frameHeight_ = 0;
    int viewInset_ = 0;  // the banner's strip the game's view was last drawn above
    // A size change forces whole presents: frames still to draw whole and
    // present by a real swap, which makes a CPU-drawn GL take the window's new
    // size (its back buffer keeps the old one until then, and a partial copy
    // from it is refused by the X server or lands shifted). Two: the first swap
    // still shows the old buffer, the second the one at the new size.
    int wholePresents_ = 0;
    bool presentedOnce_ = false;
    bool videoInit_ = false;
    bool fullscreen_ = false;
    bool covering_ = false;  // fullscreen by covering the display (no window manager did it)
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;  // where the window was before covering the display
    bool fingerDown_ = false;
    int64_t finger_ = 0;  // the finger that owns the pointer
    uint64_t lastTicks_ = 0;
    int shots_ = 0;
    std::string screenshotDir_;
};

}  // namespace app

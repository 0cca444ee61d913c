// One run of the game, driven one frame at a time (the desktop loop and the
// browser's frame callback share it).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/GameSession.h"
#include "app/WindowHost.h"
#include "platform/input/Replay.h"

namespace platform {
class Engine;
}

namespace app {

// The desktop loop calls Step() until it says stop; in the browser the
// page's frame callback does.
class GameRun {
  public:
    explicit GameRun(Options options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Opens the window (unless headless), loads the game and starts play;
    // an exit code when that failed.
    std::optional<int> Start();
    // One frame: events, the engine's frame, presenting. False when the run is over.
    bool Step();
    // Writes the report and the screenshot, saves; returns the exit code.
    int Finish();

    platform::Engine& GetEngine() { return *engine_; }
    // Why a replay stopped the run early ("" while it plays on).
    const std::string& ReplayError() const;
    GameSession& Session() { return session_; }
    // The window (null when headless).
    WindowHost* Window() { return window_ ? &*window_ : nullptr; }
    int FramesRun() const { return frame_; }

  private:
    Options options_;
    std::optional<platform::Replay> replay_;
    std::optional<WindowHost> window_;
    std::unique_ptr<platform::Engine> engine_;
    GameSession session_;
    std::optional<int> frames_;
    bool realTime_ = false;
    bool homeMarked_ = false;
    void MarkStartup();
    int frame_ = 0;
    std::string scratchDir_;  // the temporary data directory of a scripted run
};

}  // namespace app

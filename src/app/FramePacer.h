// How the window host keeps its frame rate: never faster than the display
// shows frames (its refresh rate, 60 Hz when unknown), never faster than the
// game's own request (Application::targetFrameRate), and by sleeping, never
// by spinning. When presenting waits for the display's vertical sync, the
// display sets the pace and the pacer only steps in if that wait turns out
// not to happen (some virtual displays accept vsync and never wait).
//
// EndFrame() is the only call a frame needs: one clock read, at most one
// sleep. A frame that runs late starts the next interval from now, so a
// stall is never followed by a burst of frames catching up. A host whose
// frames are driven from outside (the browser's animation frame) skips it.
#pragma once

namespace app {

// Time for the pacer; the real one is SDL's, tests drive a fake one.
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    virtual double Now() = 0;                // seconds, monotonic
    virtual void Sleep(double seconds) = 0;  // gives the core away
};

class FramePacer {
  public:
    static constexpr int UNKNOWN_REFRESH_RATE = 60;

    explicit FramePacer(FrameClock& clock) : clock_(clock) {}

    // The display's refresh rate in Hz (0: unknown) and whether presenting waits for it.
    void SetDisplay(int refreshHz, bool vsync);
    int RefreshRate() const { return refreshHz_; }
    bool Vsync() const { return vsync_; }

    // Seconds between frames for a game asking for `requestedFps` (0: no
    // request); `presented`: the frame went to the display (so vsync waited).
    double Interval(int requestedFps, bool presented = true) const;
    // Called after a frame was presented, or found unchanged and not
    // presented: sleeps out the rest of its interval.
    void EndFrame(int requestedFps, bool presented = true);

  private:
    FrameClock& clock_;
    int refreshHz_ = UNKNOWN_REFRESH_RATE;
    bool vsync_ = false;
    double last_ = -1.0;  // when the previous frame's interval began
};

}  // namespace app

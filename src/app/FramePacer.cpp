#include "app/FramePacer.h"

#include <algorithm>

namespace app {
namespace {
// With working vsync the present call already waits a whole refresh; the
// pacer's own limit then sits a little above the refresh rate, so the two
// never fight over the same vblank.
constexpr double VSYNC_SLACK = 0.95;
}  // namespace

void FramePacer::SetDisplay(int refreshHz, bool vsync) {
    refreshHz_ = refreshHz > 0 ? refreshHz : UNKNOWN_REFRESH_RATE;
    vsync_ = vsync;
}

double FramePacer::Interval(int requestedFps, bool presented) const {
    double display = 1.0 / refreshHz_;
    if (vsync_ && presented) display *= VSYNC_SLACK;
    double requested = requestedFps > 0 ? 1.0 / requestedFps : 0.0;
    return std::max(display, requested);
}

void FramePacer::EndFrame(int requestedFps, bool presented) {
    const double interval = Interval(requestedFps, presented);
    double now = clock_.Now();
    if (last_ < 0) {
        last_ = now;
        return;
    }
    double due = last_ + interval;
    if (now < due) {
        clock_.Sleep(due - now);
        last_ = due;
    } else {
        last_ = now;  // late: the next interval starts now, with no catching up
    }
}

}  // namespace app

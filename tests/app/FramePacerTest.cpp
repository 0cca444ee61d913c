// The window host's frame pacing, on a fake clock: how often frames come, and
// that every wait is one sleep, never a spin.
#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"

namespace {

class FakeClock : public app::FrameClock {
  public:
    double Now() override {
        ++reads;
        return now;
    }
    void Sleep(double seconds) override {
        sleeps.push_back(seconds);
        now += seconds;
    }
    double now = 100.0;
    int reads = 0;
    std::vector<double> sleeps;
};

struct Pace {
    double fps;     // frames per second over the run
    int sleeps;     // sleep calls
    int reads;      // clock reads
    double minGap;  // shortest time between two frame ends
};

// `frames` frames that each take `work` seconds (a present that waits for
// vsync takes up to the next refresh).
Pace Frames(app::FramePacer& pacer, FakeClock& clock, int frames, double work, int requested,
            bool presented = true) {
    std::vector<double> ends;
    clock.sleeps.clear();
    clock.reads = 0;
    for (int i = 0; i < frames; ++i) {
        clock.now += work;
        pacer.EndFrame(requested, presented);
        ends.push_back(clock.now);
    }
    double minGap = 1e9;
    for (size_t i = 1; i < ends.size(); ++i) minGap = std::min(minGap, ends[i] - ends[i - 1]);
    return {(frames - 1) / (ends.back() - ends.front()), static_cast<int>(clock.sleeps.size()), clock.reads,
            minGap};
}

TEST(FramePacer, CapsAtTheDisplayAndTheRequestWithoutSpinning) {
    struct Case {
        const char* what;
        int refreshHz;
        bool vsync;
        int requested;
        double work;
        double fps;
    };
    const Case cases[] = {
        {"the game's 300 fps request on a 60 Hz display", 60, false, 300, 0.001, 60},
        {"unknown refresh rate: 60", 0, false, 300, 0.001, 60},
        {"no request at all", 60, false, 0, 0.001, 60},
        {"a 144 Hz display, 300 requested", 144, false, 300, 0.001, 144},
        {"a request below the display", 144, false, 30, 0.001, 30},
        {"frames slower than the cap", 60, false, 300, 0.025, 40},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        app::FramePacer pacer(clock);
        pacer.SetDisplay(c.refreshHz, c.vsync);
        Pace r = Frames(pacer, clock, 121, c.work, c.requested);
        EXPECT_NEAR(r.fps, c.fps, c.fps * 0.01) << c.what;
        EXPECT_LE(r.reads, 121) << c.what << ": one clock read a frame";
        EXPECT_LE(r.sleeps, 121) << c.what << ": at most one sleep a frame";
        for (double s : clock.sleeps) EXPECT_GT(s, 0.0) << c.what;
    }
}

TEST(FramePacer, WorkingVsyncSetsThePaceAndTheCapCatchesAFakeOne) {
    FakeClock clock;
    app::FramePacer pacer(clock);
    pacer.SetDisplay(60, true);
    // The present waited for the refresh: the frame already took 1/60 s.
    Pace real = Frames(pacer, clock, 61, 1.0 / 60, 300);
    EXPECT_NEAR(real.fps, 60, 0.5);
    EXPECT_EQ(real.sleeps, 0) << "nothing added to a real vsync wait";
    // A display that claims vsync but returns at once is still held near its rate.
    Pace fake = Frames(pacer, clock, 61, 0.0005, 300);
    EXPECT_GT(fake.fps, 60);
    EXPECT_LT(fake.fps, 75);
    // Frames found unchanged and not presented wait the full refresh.
    Pace still = Frames(pacer, clock, 61, 0.0005, 300, false);
    EXPECT_NEAR(still.fps, 60, 0.5);
}

TEST(FramePacer, AStallIsNotFollowedByABurst) {
    FakeClock clock;
    app::FramePacer pacer(clock);
    pacer.SetDisplay(60, false);
    Frames(pacer, clock, 10, 0.001, 300);
    clock.now += 0.5;  // the window was dragged, the machine was busy...
    Pace after = Frames(pacer, clock, 30, 0.001, 300);
    EXPECT_GT(after.minGap, 1.0 / 60 - 1e-9) << "no frames squeezed in to catch up";
}

}  // namespace

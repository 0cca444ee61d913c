// Work that must run on the main thread.
//
// Other threads (HTTP transfers, the analytics dependency check) hand their
// results over with Post; the frame drains the queue at its start, so the
// game only ever sees them between frames. After() schedules main-thread
// work a number of seconds of game time ahead (the local service drivers'
// latencies), drained at the same point.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

class MainThread {
  public:
    // Any thread.
    static void Post(std::function<void()> fn);
    // Main thread: runs `fn` at the first frame start `seconds` of game time from now.
    static void After(double seconds, std::function<void()> fn);
    // Runs what is due (called by the frame); returns how many ran.
    static size_t Drain();
    // Drops everything queued (the engine does it when it goes away).
    static void Clear();
    static size_t PendingCount();
    // Main-thread work that waits for another thread (a scripted run's HTTP
    // answer) gives up early when this says the game is quitting.
    static void SetQuitCheck(bool (*quitting)());
    static bool Quitting();
};

}  // namespace platform

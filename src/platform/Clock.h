// Local date and time for the game; tests and replays set it.
#pragma once

#include <chrono>

namespace platform {

struct LocalDateTime {
    int year, month, day, hour, minute, second;  // month 1..12
};

class Clock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    static LocalDateTime LocalNow();
    static LocalDateTime ToLocal(TimePoint t);
    // Freezes the clock at t (until Release); Advance moves a frozen or live clock.
    static void Set(TimePoint t);
    static void SetLocal(const LocalDateTime& local);
    static void Advance(std::chrono::seconds by);
    static void Release();
};

}  // namespace platform

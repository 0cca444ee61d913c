/*
 * Supplies the game's time from a frozen instant or, without one, from the system clock plus an
 * offset. Both are shared by the whole process; Advance moves whichever is in force, and Release
 * clears both.
 */
#include "platform/Clock.h"

#include <ctime>
#include <optional>

namespace platform {
namespace {
std::optional<Clock::TimePoint> g_frozen;
std::chrono::seconds g_offset{0};
}  // namespace

Clock::TimePoint Clock::Now() {
    if (g_frozen) return *g_frozen;
    return std::chrono::system_clock::now() + g_offset;
}

LocalDateTime Clock::ToLocal(TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalDateTime Clock::LocalNow() {
    return ToLocal(Now());
}

void Clock::Set(TimePoint t) {
    g_frozen = t;
}

void Clock::SetLocal(const LocalDateTime& l) {
    std::tm tm{};
    tm.tm_year = l.year - 1900;
    tm.tm_mon = l.month - 1;
    tm.tm_mday = l.day;
    tm.tm_hour = l.hour;
    tm.tm_min = l.minute;
    tm.tm_sec = l.second;
    // A negative value makes mktime work out whether daylight saving applies at that local time.
    tm.tm_isdst = -1;
    g_frozen = std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void Clock::Advance(std::chrono::seconds by) {
    if (g_frozen)
        *g_frozen += by;
    else
        g_offset += by;
}

void Clock::Release() {
    g_frozen.reset();
    g_offset = std::chrono::seconds{0};
}

}  // namespace platform

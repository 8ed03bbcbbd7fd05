#pragma once
// Form timers tick at most once per 1/64 s (rounded to 16 ms): an interval
// asked for below that ticks at that rate, so the about box's 1 ms credits
// timer moves its text at a steady pace rather than as fast as it can.
#include <algorithm>
#include <chrono>

namespace korv {

inline constexpr std::chrono::milliseconds kTimerResolution{16};

constexpr std::chrono::milliseconds timerInterval(std::chrono::milliseconds requested)
{
    return std::max(requested, kTimerResolution);
}

} // namespace korv

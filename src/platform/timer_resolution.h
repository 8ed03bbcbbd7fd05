#pragma once
// Form timers tick at most once per tick of the run time's clock (1/64 s,
// rounded to whole milliseconds): an interval asked for below that ticks at
// that rate, as it did on the platform the timers were laid out for.
#include <algorithm>
#include <chrono>

namespace korv {

inline constexpr std::chrono::milliseconds kTimerResolution{16};

constexpr std::chrono::milliseconds timerInterval(std::chrono::milliseconds requested)
{
    return std::max(requested, kTimerResolution);
}

} // namespace korv

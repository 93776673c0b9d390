// The time base: the elapsed-time clock and the local time of day at one start-up moment.
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <optional>

// start_clock_ms is the elapsed-time clock (ms since the process started) at a whole wall-clock
// second, and start_ms_of_day that second's local time of day in ms. Set once on the first
// thread before any other thread starts.
struct TimeBase {
    int32_t start_clock_ms = 0;
    int32_t start_ms_of_day = 0;
};

inline TimeBase time_base;

inline constexpr uint32_t ms_per_day = 86400000;

// The clocks the time base reads; the platform's own in the program, fakes in tests.
struct TimeBaseClocks {
    std::optional<platform::WallClockTime> (*wall_clock_now)();
    int64_t (*elapsed_ms)();
};

// The time base at the next wall-clock second: the elapsed-time clock as it will read when the
// wall clock's second changes, found from the wall clock's sub-second part, so nothing waits.
// When the wall clock cannot be read the moment is time 0, at the clock's present reading.
TimeBase time_base_at_next_second(const TimeBaseClocks& clocks);

// Records the time base at the next wall-clock second from the platform's clocks.
void set_time_base();

// The time base for a moment (whole seconds since the epoch) reached when the elapsed-time
// clock read clock_ms; the time of day is 0 when the local conversion fails.
TimeBase time_base_at(int64_t moment_seconds, int64_t clock_ms);

// Milliseconds since local midnight: (clock − start_clock_ms + start_ms_of_day) modulo one day,
// in unsigned 32-bit arithmetic. A clock reading before start_clock_ms (the time base lies up to
// one second ahead of the start) counts back from start_ms_of_day.
uint32_t ms_of_day_at(int64_t clock_ms, const TimeBase& base);
uint32_t ms_of_day();

// The emulated BIOS timer tick for a time of day: 18.2 ticks a second, at most 1,572,479,
// which fits the three bytes the BIOS keeps it in.
uint32_t bios_ticks_of_ms_of_day(uint32_t ms_of_day);

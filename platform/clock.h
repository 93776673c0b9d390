// The clocks the runtime reads and the sleeps it takes: elapsed time, wall clock, local time.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Milliseconds of real time since the process started, from the monotonic clock.
int64_t elapsed_ms();

// Sleeps at least the given time; 0 only gives the processor to another thread.
void sleep_ms(int64_t duration_ms);

// A reading of the wall clock: whole seconds since the epoch and the nanoseconds past them.
struct WallClockTime {
    int64_t seconds;
    int64_t nanoseconds; // 0 to 999,999,999
};

// The wall clock now, or nothing when it cannot be read.
std::optional<WallClockTime> wall_clock_now();

struct LocalTime {
    int hours;
    int minutes;
    int seconds;
};

// The time of day a moment falls on in the local time zone, or nothing when the conversion
// fails.
std::optional<LocalTime> local_time_of_day(int64_t epoch_seconds);

} // namespace platform

// Setting the time base on a wall-clock second and reading the millisecond of the day.
#include "runtime/core/time_base.h"

#include "platform/clock.h"

TimeBase time_base_at_next_second(const TimeBaseClocks& clocks) {
    const int64_t clock_ms = clocks.elapsed_ms();
    const std::optional<platform::WallClockTime> wall = clocks.wall_clock_now();
    if (!wall) return time_base_at(0, clock_ms);
    // Whole milliseconds until the second changes, rounded up: the first millisecond at which a
    // wait for the change would have seen it.
    constexpr int64_t ns_per_ms = 1'000'000;
    const int64_t ms_to_next_second =
        (1'000'000'000 - wall->nanoseconds + ns_per_ms - 1) / ns_per_ms;
    return time_base_at(wall->seconds + 1, clock_ms + ms_to_next_second);
}

void set_time_base() {
    time_base = time_base_at_next_second({platform::wall_clock_now, platform::elapsed_ms});
}

TimeBase time_base_at(int64_t moment_seconds, int64_t clock_ms) {
    TimeBase base;
    base.start_clock_ms = static_cast<int32_t>(clock_ms);
    if (const auto local = platform::local_time_of_day(moment_seconds))
        base.start_ms_of_day = (local->hours * 3600 + local->minutes * 60 + local->seconds) * 1000;
    return base;
}

uint32_t ms_of_day_at(int64_t clock_ms, const TimeBase& base) {
    if (clock_ms < base.start_clock_ms) {
        const uint32_t before_ms = static_cast<uint32_t>(base.start_clock_ms - clock_ms);
        return (static_cast<uint32_t>(base.start_ms_of_day) + ms_per_day - before_ms % ms_per_day) %
               ms_per_day;
    }
    const uint32_t elapsed = static_cast<uint32_t>(clock_ms) -
                             static_cast<uint32_t>(base.start_clock_ms) +
                             static_cast<uint32_t>(base.start_ms_of_day);
    return elapsed % ms_per_day;
}

uint32_t ms_of_day() {
    return ms_of_day_at(platform::elapsed_ms(), time_base);
}

uint32_t bios_ticks_of_ms_of_day(uint32_t ms_of_day) {
    return static_cast<uint32_t>(static_cast<double>(ms_of_day) * 0.0182);
}

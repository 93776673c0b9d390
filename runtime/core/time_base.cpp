// Setting the time base on a wall-clock second and reading the millisecond of the day.
#include "runtime/core/time_base.h"

#include "platform/clock.h"

void set_time_base() {
    int64_t moment_seconds = 0;
    if (const auto first = platform::wall_clock_seconds()) {
        // Busy-wait so that the millisecond timer starts exactly on a second boundary.
        std::optional<int64_t> now = first;
        while (now && *now == *first)
            now = platform::wall_clock_seconds();
        moment_seconds = now.value_or(*first);
    }
    time_base = time_base_at(moment_seconds, platform::elapsed_ms());
}

TimeBase time_base_at(int64_t moment_seconds, int64_t clock_ms) {
    TimeBase base;
    base.start_clock_ms = static_cast<int32_t>(clock_ms);
    if (const auto local = platform::local_time_of_day(moment_seconds))
        base.start_ms_of_day = (local->hours * 3600 + local->minutes * 60 + local->seconds) * 1000;
    return base;
}

uint32_t ms_of_day_at(int64_t clock_ms, const TimeBase& base) {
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

// The time base: local time of day at the start moment, the millisecond of the day, BIOS ticks.
#include "runtime/core/time_base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(TimeBase, RecordsTheClockAndTheLocalTimeOfDayOfTheMoment) {
    const struct {
        const char* zone;
        int64_t moment_seconds;
        int32_t ms_of_day;
    } cases[] = {
        {"UTC0", 0, 0}, // the moment taken when the wall clock cannot be read
        {"UTC0", 5 * 86400 + 3661, 3661000},
        {"XYZ-2", 0, 7200000},             // two hours east of Greenwich
        {"XYZ+1", 86400 + 1800, 84600000}, // one hour west: 23:30 the day before
    };
    const char* saved = std::getenv("TZ");
    const std::string saved_zone = saved ? saved : "";
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        const TimeBase base = time_base_at(c.moment_seconds, 12345);
        EXPECT_EQ(base.start_clock_ms, 12345) << c.zone << " " << c.moment_seconds;
        EXPECT_EQ(base.start_ms_of_day, c.ms_of_day) << c.zone << " " << c.moment_seconds;
    }
    saved ? setenv("TZ", saved_zone.c_str(), 1) : unsetenv("TZ");
    tzset();
}

TEST(TimeBase, MillisecondOfTheDayWrapsToZeroAtMidnight) {
    const TimeBase base{1000, 86399000}; // 23:59:59 when the clock read 1 s
    const struct {
        int64_t clock_ms;
        uint32_t expected;
    } cases[] = {
        {1000, 86399000}, {1999, 86399999}, {2000, 0}, {2001, 1}, {1000 + 86400000, 86399000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms_of_day_at(c.clock_ms, base), c.expected) << c.clock_ms;
}

TEST(TimeBase, BiosTicksFollowTheTimeOfDayAndFitInThreeBytes) {
    EXPECT_EQ(bios_ticks_of_ms_of_day(0), 0u);
    EXPECT_EQ(bios_ticks_of_ms_of_day(1000), 18u);
    EXPECT_EQ(bios_ticks_of_ms_of_day(ms_per_day - 1), 1572479u);
    EXPECT_LT(bios_ticks_of_ms_of_day(ms_per_day - 1), 1u << 24);
}

} // namespace

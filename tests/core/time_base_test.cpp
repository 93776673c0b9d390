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

// A wall clock and an elapsed-time clock that move on together by one millisecond at every
// reading of the wall clock, so that a time base that waited for the second to change would
// read it again and again and come back with both clocks moved on.
struct FakeClocks {
    static inline int64_t wall_ms = 0;
    static inline int64_t elapsed = 0;
    static inline int wall_readings = 0;
    static std::optional<platform::WallClockTime> wall_clock_now() {
        const platform::WallClockTime now{wall_ms / 1000, (wall_ms % 1000) * 1'000'000};
        ++wall_readings;
        ++wall_ms;
        ++elapsed;
        return now;
    }
    static int64_t elapsed_ms() { return elapsed; }
    static std::optional<platform::WallClockTime> broken_wall_clock() {
        ++wall_readings;
        return std::nullopt;
    }
};

TEST(TimeBase, NextSecondIsFoundFromTheSubSecondPartWithoutWaiting) {
    const char* saved = std::getenv("TZ");
    const std::string saved_zone = saved ? saved : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    // 10 ms before 01:00:00 on the epoch's second day, 5 s after the process started.
    FakeClocks::wall_ms = (86400 + 3600) * 1000 - 10;
    FakeClocks::elapsed = 5000;
    FakeClocks::wall_readings = 0;
    const TimeBase base =
        time_base_at_next_second({FakeClocks::wall_clock_now, FakeClocks::elapsed_ms});
    EXPECT_EQ(FakeClocks::wall_readings, 1) << "a wait for the next second reads it again";
    EXPECT_EQ(base.start_clock_ms, 5010);
    EXPECT_EQ(base.start_ms_of_day, 3600 * 1000);
    EXPECT_EQ(ms_of_day_at(5000, base), 3600 * 1000 - 10u);

    FakeClocks::wall_readings = 0;
    const TimeBase without_wall_clock =
        time_base_at_next_second({FakeClocks::broken_wall_clock, FakeClocks::elapsed_ms});
    EXPECT_EQ(FakeClocks::wall_readings, 1);
    EXPECT_EQ(without_wall_clock.start_ms_of_day, 0);
    EXPECT_EQ(without_wall_clock.start_clock_ms, FakeClocks::elapsed);
    saved ? setenv("TZ", saved_zone.c_str(), 1) : unsetenv("TZ");
    tzset();
}

TEST(TimeBase, ClockReadBeforeTheNextSecondCountsBackFromIt) {
    const struct {
        TimeBase base;
        int64_t clock_ms;
        uint32_t expected;
    } cases[] = {
        {{1010, 3600000}, 1000, 3599990},   // 10 ms before 01:00:00
        {{1010, 0}, 1000, ms_per_day - 10}, // 10 ms before midnight
        {{1010, 0}, 1010, 0},
        {{1010, 0}, 1011, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ms_of_day_at(c.clock_ms, c.base), c.expected)
            << c.base.start_ms_of_day << " " << c.clock_ms;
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

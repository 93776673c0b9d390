// Timer scans: arming, firing, re-basing a late timer, the records a scan skips, pausing.
#include "runtime/core/timers.h"

#include "runtime/core/control.h"

#include <gtest/gtest.h>

namespace {

// The defaults give a timer the scan considers: in use, with a handler, state 1, not pending, a
// 0.5 s interval, and last at 0. Each test overrides single fields with designated initialisers.
struct TimerSetUp {
    uint8_t in_use = 1;
    int32_t handler_id = 7;
    uint8_t state = 1;
    uint8_t pending = 0;
    double interval = 0.5;
    double last = 0;
};

// Points the global timer_table at a local array of three records for each test, and puts back the
// one it replaced afterwards.
class TimersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_table = timer_table.records;
        saved_count = timer_table.count;
        timer_table.records = timers;
        timer_table.count = 3;
        // Run after the table is repointed, so that it prepares record 0 of the local array, which
        // the skip test checks is never due.
        initialise_base_timer();
        runtime_control.event_pending = 0;
        // A pause left requested by another test would make every scan here return false.
        runtime_control.timer_pause.release();
    }
    void TearDown() override {
        timer_table.records = saved_table;
        timer_table.count = saved_count;
        runtime_control.event_pending = 0;
        runtime_control.timer_pause.release();
    }

    void set_timer(int index, const TimerSetUp& setup) {
        TimerRecord& timer = timers[index];
        timer.in_use = setup.in_use;
        timer.handler_id = setup.handler_id;
        timer.state = setup.state;
        timer.pending = setup.pending;
        timer.interval = setup.interval;
        timer.last = setup.last;
    }

    TimerRecord timers[3];
    TimerRecord* saved_table = nullptr;
    int32_t saved_count = 0;
};

TEST_F(TimersTest, FirstExpiryOnlyArmsAndTheNextFiresOneIntervalLater) {
    set_timer(1, {});
    const struct {
        double now_s;
        double last;
        uint8_t pending;
    } steps[] = {
        {0.5, 0.0, 0},   // not yet more than one interval since 0
        {0.75, 0.75, 0}, // first expiry: armed, not fired
        {1.25, 0.75, 0}, // exactly one interval is not more than one
        {1.5, 1.25, 1},  // fires; last advances by the interval
        {2.5, 1.25, 1},  // pending timers are left alone until dispatched
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(scan_timers(step.now_s));
        EXPECT_DOUBLE_EQ(timers[1].last.load(), step.last) << step.now_s;
        EXPECT_EQ(timers[1].pending.load(), step.pending) << step.now_s;
        EXPECT_EQ(runtime_control.event_pending.load(), step.pending) << step.now_s;
    }
}

TEST_F(TimersTest, TimerMoreThanOneIntervalLateFiresOnceAndIsRebasedOnNow) {
    // 3.0 - 1.0 = 2.0 is more than one interval past the due time of 1.5, so last becomes now,
    // 3.0, not 1.5.
    set_timer(1, {.interval = 0.5, .last = 1.0});
    scan_timers(3.0);
    EXPECT_EQ(timers[1].pending.load(), 1);
    EXPECT_DOUBLE_EQ(timers[1].last.load(), 3.0);

    timers[1].pending = 0; // dispatched
    runtime_control.event_pending = 0;
    scan_timers(3.1);
    EXPECT_EQ(timers[1].pending.load(), 0) << "no catching up on the missed intervals";
    EXPECT_EQ(runtime_control.event_pending.load(), 0);

    // 1.7 is 0.2 past the due time of 1.5, which is less than 0.5, so last advances by one
    // interval to 1.5.
    set_timer(2, {.interval = 0.5, .last = 1.0});
    scan_timers(1.7); // late by less than an interval: keeps its schedule
    EXPECT_DOUBLE_EQ(timers[2].last.load(), 1.5);
}

TEST_F(TimersTest, ScanSkipsTimersThatAreUnusedWithoutHandlerOffOrPending) {
    // Each setup differs from a firing timer in one field only. With last at 1.0 and now at 5.0,
    // any of them would fire if it were considered. A pending value of 2 is skipped as well.
    const TimerSetUp skipped[] = {
        {.in_use = 0, .last = 1.0},
        {.handler_id = 0, .last = 1.0},
        {.state = 0, .last = 1.0},
        {.pending = 2, .last = 1.0},
    };
    for (const auto& setup : skipped) {
        set_timer(1, setup);
        scan_timers(5.0);
        EXPECT_DOUBLE_EQ(timers[1].last.load(), 1.0);
        EXPECT_EQ(runtime_control.event_pending.load(), 0);
    }
    // A stopped timer (state 2) still has its expiries remembered.
    set_timer(1, {.state = 2, .last = 1.0});
    // 1.6 - 1.0 = 0.6 is more than the 0.5 interval, so a timer in state 2 is still marked.
    scan_timers(1.6);
    EXPECT_EQ(timers[1].pending.load(), 1);
    // The base timer is never due.
    EXPECT_DOUBLE_EQ(timers[0].last.load(), 0.0);
    EXPECT_EQ(timers[0].pending.load(), 0);
}

TEST_F(TimersTest, PauseRequestAbandonsTheScanAfterTheCurrentTimer) {
    set_timer(1, {.last = 1.0});
    set_timer(2, {.last = 1.0});
    timer_table.count = 3;
    runtime_control.timer_pause.request();
    // With the pause requested, the scan returns false and neither due timer is marked. The same
    // scan after release marks both.
    EXPECT_FALSE(scan_timers(1.6));
    EXPECT_EQ(timers[1].pending.load(), 0);
    EXPECT_EQ(timers[2].pending.load(), 0);

    runtime_control.timer_pause.release();
    EXPECT_TRUE(scan_timers(1.6));
    EXPECT_EQ(timers[1].pending.load(), 1);
    EXPECT_EQ(timers[2].pending.load(), 1);
}

} // namespace

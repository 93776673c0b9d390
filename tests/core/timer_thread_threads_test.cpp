// The timer thread: marks a due timer, holds still on timer_pause, ends on stop_requested.
#include "runtime/core/timers.h"

#include "platform/clock.h"
#include "runtime/core/control.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

template <typename Condition>
void wait_until(Condition condition) {
    while (!condition())
        platform::sleep_ms(1);
}

TEST(TimerThreadThreads, FiresTimersAnswersPauseAndEndsOnStop) {
    TimerRecord timers[2];
    TimerRecord* saved_table = timer_table.records;
    const int32_t saved_count = timer_table.count;
    timer_table.records = timers;
    timer_table.count = 2;
    initialise_base_timer();
    timers[1].in_use = 1;
    timers[1].handler_id = 1;
    timers[1].state = 1;
    timers[1].interval = 0.001;
    timers[1].last = 0.000001; // already armed
    runtime_control.event_pending = 0;
    runtime_control.thread_exit_bits = 0;
    runtime_control.stop_requested = 0;

    std::thread thread(timer_thread);
    wait_until([&] { return timers[1].pending.load() == 1; });
    EXPECT_EQ(runtime_control.event_pending.load(), 1);

    runtime_control.timer_pause.request();
    wait_until([] { return runtime_control.timer_pause.acknowledged(); });
    // While paused the table is ours: a dispatched timer is not marked again.
    timers[1].pending = 0;
    const double last = timers[1].last.load();
    platform::sleep_ms(20);
    EXPECT_EQ(timers[1].pending.load(), 0);
    EXPECT_DOUBLE_EQ(timers[1].last.load(), last);

    // A stop during the pause still ends the thread.
    runtime_control.stop_requested = 1;
    thread.join();
    EXPECT_EQ(runtime_control.thread_exit_bits.load(), thread_exit_timer_ended);
    EXPECT_TRUE(runtime_control.timer_pause.paused());

    runtime_control.timer_pause.release();
    runtime_control.stop_requested = 0;
    runtime_control.thread_exit_bits = 0;
    runtime_control.event_pending = 0;
    timer_table.records = saved_table;
    timer_table.count = saved_count;
}

} // namespace

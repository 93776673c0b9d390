// Timer records and the timer thread's loop.
#include "runtime/core/timers.h"

#include "platform/clock.h"
#include "runtime/core/control.h"

#include <cmath>

namespace {

// The table starts with the one record the base timer needs.
TimerRecord first_timer_records[1];

bool is_due(const TimerRecord& timer, double now_s) {
    return timer.in_use.load() != 0 && timer.handler_id.load() != 0 && timer.state.load() != 0 &&
           timer.pending.load() == 0 && now_s - timer.last.load() > timer.interval.load();
}

void expire(TimerRecord& timer, double now_s) {
    const double last = timer.last.load();
    if (last == 0) {
        timer.last.store(now_s);
        return;
    }
    const double interval = timer.interval.load();
    const double next = last + interval;
    // Far behind (a long sleep, a stopped debugger): fire once rather than once per interval.
    timer.last.store(std::fabs(now_s - next) >= interval ? now_s : next);
    timer.pending.store(1);
    runtime_control.event_pending.store(1);
}

// Answers a pause request; true while the timer thread must not scan.
bool answer_timer_pause() {
    int32_t requested = 1;
    runtime_control.timer_pause.compare_exchange_strong(requested, 2);
    return runtime_control.timer_pause.load() != 0;
}

} // namespace

TimerRecord* timer_table = first_timer_records;
int32_t timer_count = 1;

void initialise_base_timer() {
    TimerRecord& base = timer_table[0];
    base.in_use.store(1);
    base.handler_id.store(0);
    base.state.store(0);
    base.pending.store(0);
}

bool scan_timers(double now_s) {
    for (int32_t index = 0; index < timer_count; ++index) {
        TimerRecord& timer = timer_table[index];
        if (is_due(timer, now_s)) expire(timer, now_s);
        if (runtime_control.timer_pause.load() == 1) return false;
    }
    return true;
}

void timer_thread() {
    for (;;) {
        if (!answer_timer_pause()) {
            const double now_s = static_cast<double>(platform::elapsed_ms()) * 0.001;
            if (!scan_timers(now_s)) continue;
        }
        platform::sleep_ms(1);
        if (runtime_control.stop_requested.load() != 0) {
            runtime_control.thread_exit_bits.fetch_or(thread_exit_timer_ended);
            return;
        }
    }
}

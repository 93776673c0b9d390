// Timer records and the timer thread's loop.
#include "runtime/core/timers.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/thread_wakes.h"

#include <chrono>
#include <cmath>
#include <optional>

namespace {

// The table starts with the one record the base timer needs.
TimerRecord first_timer_records[1];

bool is_running(const TimerRecord& timer) {
    return timer.in_use.load() != 0 && timer.handler_id.load() != 0 && timer.state.load() != 0 &&
           timer.pending.load() == 0;
}

bool is_due(const TimerRecord& timer, double now_s) {
    return is_running(timer) && now_s - timer.last.load() > timer.interval.load();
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
    module_wake.notify();
}

// Answers a pause request; true while the timer thread must not scan.
bool answer_timer_pause() {
    return runtime_control.timer_pause.answer();
}

// A wait that is not cut short still ends this often, so a timer the module changes without
// waking the thread is late by this much at most.
constexpr auto longest_wait = std::chrono::milliseconds(250);
// A due time is met when the clock is past it: the wait ends this much after it.
constexpr double due_margin_s = 0.001;

// Seconds on the elapsed-time clock until the first running timer is due (0 when one is
// already due).
std::optional<double> seconds_to_next_due(double now_s) {
    std::optional<double> soonest;
    for (int32_t index = 0; index < timer_table.count; ++index) {
        const TimerRecord& timer = timer_table.records[index];
        if (!is_running(timer)) continue;
        const double until_s =
            std::max(0.0, timer.last.load() + timer.interval.load() - now_s + due_margin_s);
        if (!soonest || until_s < *soonest) soonest = until_s;
    }
    return soonest;
}

// Sleeps until the next timer is due, the thread is woken or the longest wait has passed.
void wait_for_next_due(bool paused) {
    auto wait = std::chrono::steady_clock::duration(longest_wait);
    if (!paused) {
        const double now_s = static_cast<double>(platform::elapsed_ms()) * 0.001;
        if (const std::optional<double> until_s = seconds_to_next_due(now_s))
            wait = std::min(wait, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(*until_s)));
    }
    timer_wake.wait_for(wait);
}

} // namespace

TimerTable timer_table{first_timer_records, 1};

void initialise_base_timer() {
    TimerRecord& base = timer_table.records[0];
    base.in_use.store(1);
    base.handler_id.store(0);
    base.state.store(0);
    base.pending.store(0);
}

bool scan_timers(double now_s) {
    for (int32_t index = 0; index < timer_table.count; ++index) {
        TimerRecord& timer = timer_table.records[index];
        if (is_due(timer, now_s)) expire(timer, now_s);
        if (runtime_control.timer_pause.requested()) return false;
    }
    return true;
}

void timer_thread() {
    for (;;) {
        const bool paused = answer_timer_pause();
        if (!paused) {
            const double now_s = static_cast<double>(platform::elapsed_ms()) * 0.001;
            if (!scan_timers(now_s)) continue;
        }
        wait_for_next_due(paused);
        if (runtime_control.stop_requested.load() != 0) {
            runtime_control.thread_exit_bits.fetch_or(thread_exit_timer_ended);
            display_wake.notify();
            return;
        }
    }
}

// The timer table and the timer thread that marks timers due.
#pragma once

#include <atomic>
#include <cstdint>

// One timer. Fields in the order the runtime has always kept them. The module thread sets a
// timer up and dispatches it; the timer thread moves pending 0 → 1 and advances last; the
// words both sides touch without the timer_pause handshake are atomics (same size and
// alignment as the plain types on this platform).
struct TimerRecord {
    std::atomic<uint8_t> in_use{0};
    std::atomic<int32_t> handler_id{0}; // 0: no handler
    int64_t handler_argument = 0;
    std::atomic<uint8_t> state{0};   // 0 off, 1 on, 2 stopped (expiries kept, not run)
    std::atomic<uint8_t> pending{0}; // 0 none, 1 due, 2 being dispatched
    std::atomic<double> interval{0}; // seconds
    std::atomic<double> last{0};     // seconds on the elapsed-time clock; 0 = not armed yet
};

// records[0 .. count-1] are in use. The module thread replaces (grows) the table only while the
// timer thread has acknowledged timer_pause; the timer thread reads it between its answers, so
// the pointer and count need no atomics.
struct TimerTable {
    TimerRecord* records;
    int32_t count;
};
extern TimerTable timer_table;

// Timer 0, the base timer: in use, no handler, off, nothing pending.
void initialise_base_timer();

// One scan of the table at now_s (seconds on the elapsed-time clock): marks due timers pending
// and sets event_pending. A timer whose last is 0 is only armed by its first expiry; one that
// fell more than an interval behind fires once and is re-based on now. Returns false when the
// scan was abandoned because a timer_pause request came.
bool scan_timers(double now_s);

// The timer thread's body: scans when a timer is due, answers timer_pause, and ends once
// stop_requested is set, setting bit 1 of thread_exit_bits.
void timer_thread();

// The display thread's loop: pause handshake, close requests, timer tick, retrace, frames when
// pages change or the blink phase turns, the lock-key poll, program end.
#include "runtime/display/display_thread.h"

#include "platform/clock.h"
#include "platform/keyboard_state.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/shutdown.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/core/time_base.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/input/lock_keys.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr std::size_t bios_timer_tick_offset = 0x46C;
// With nothing to draw the thread still passes once per BIOS timer tick (18.2 a second), so
// the tick count in memory, the retrace and the lock keys stay current.
constexpr milliseconds timed_pass_period{55};
// A program printing in a loop wakes the thread on every statement: one frame per 8 ms at most.
constexpr milliseconds shortest_frame_gap{8};
constexpr int64_t pause_poll_ms = 1;
constexpr milliseconds suspended_pass_period{64};

// display_suspend after its last frame.
constexpr int32_t display_suspended = -1;

// The display thread holds still while a thread that asked for it works.
void answer_display_pause() {
    if (!runtime_control.display_pause.answer()) return;
    while (runtime_control.display_pause.paused())
        platform::sleep_ms(pause_poll_ms);
}

bool close_requested() {
    return runtime_control.close_requests.load() != 0 && runtime_control.exit_blocking.load() == 0;
}

// The BIOS keeps its tick count in three bytes at 0x46C, low byte first. Programs read them
// while this thread writes, so each byte is stored as an atomic.
void store_bios_timer_tick() {
    const uint32_t ticks = bios_ticks_of_ms_of_day(ms_of_day());
    for (std::size_t byte = 0; byte < 3; ++byte)
        std::atomic_ref<uint8_t>(conventional_memory[bios_timer_tick_offset + byte])
            .store(static_cast<uint8_t>(ticks >> (8 * byte)), std::memory_order_relaxed);
}

// A published frame wakes the window thread, which draws it without waiting for its timer.
void frame_pass() {
    frame_builder_words.blink_phase.store(blink_phase_at(platform::elapsed_ms()));
    const int64_t published_before = frame_ring.last_frame_order.load();
    if (runtime_control.auto_display.load() != 0) build_frame();
    if (frame_ring.last_frame_order.load() != published_before) platform::wake_window_thread();
    frame_builder_words.frame_counter.fetch_add(1);
}

// When the blink phase next turns, on the steady clock (the elapsed-time clock's base).
Clock::time_point next_blink_turn() {
    const int64_t now_ms = platform::elapsed_ms();
    const int64_t turn_ms = (now_ms / blink_half_period_ms + 1) * blink_half_period_ms;
    return Clock::now() + milliseconds(turn_ms - now_ms);
}

struct PassTimes {
    Clock::time_point last_frame{};
};

// Sleeps until a writer wakes the thread, the blink phase turns or the timed pass is due;
// true when woken. A wake-up soon after a frame waits out the shortest frame gap.
bool wait_for_work(PassTimes& times) {
    const Clock::time_point due = std::min(next_blink_turn(), Clock::now() + timed_pass_period);
    const bool woken = display_wake.wait_until(due);
    if (woken) std::this_thread::sleep_until(times.last_frame + shortest_frame_gap);
    return woken;
}

// One pass; false when the loop must end and the process shut down.
bool display_pass(PassTimes& times) {
    answer_display_pause();
    if (close_requested()) return false;
    store_bios_timer_tick();
    const int32_t suspend = display_suspend.load();
    if (suspend == display_suspended) {
        display_wake.wait_for(suspended_pass_period);
        return true;
    }
    int32_t starting = 1;
    // A compare-exchange, so that a command that ends right now (writing 0) is not undone.
    if (suspend == 1 && display_suspend.compare_exchange_strong(starting, display_suspended)) {
        frame_pass();
        in_retrace.store(0);
        return true;
    }
    const bool woken = wait_for_work(times);
    retrace_latched.store(1);
    in_retrace.store(1);
    if (runtime_control.exit_now.load() != 0) {
        // Anyone still waiting for the display to acknowledge a pause is let go.
        runtime_control.display_pause.answer_for_good();
        return false;
    }
    if (close_requested()) return false;
    frame_pass();
    times.last_frame = Clock::now();
    in_retrace.store(0);
    // The lock keys are polled on the timed passes, not on those a page write caused. The
    // pipeline belongs to the window thread, which applies the states reported here.
    if (!woken && display_suspend.load() == 0)
        report_system_lock_states(platform::read_lock_states());
    return true;
}

} // namespace

void display_thread() {
    PassTimes times;
    while (display_pass(times)) {
    }
    run_shutdown();
}

// The display thread's loop: pause handshake, close requests, frames when pages change or the
// blink phase turns, program end. Between them it sleeps: the BIOS tick and the retrace are
// read off the clock, and the window side follows the lock keys by events.
#include "runtime/display/display_thread.h"

#include "platform/clock.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/shutdown.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A program printing in a loop wakes the thread on every statement: one frame per 8 ms at most.
constexpr milliseconds shortest_frame_gap{8};
constexpr int64_t pause_poll_ms = 1;
constexpr milliseconds suspended_pass_period{64};

// The display thread holds still while a thread that asked for it works.
void answer_display_pause() {
    if (!runtime_control.display_pause.answer()) return;
    while (runtime_control.display_pause.paused())
        platform::sleep_ms(pause_poll_ms);
}

bool close_requested() {
    return runtime_control.close_requests.load() != 0 && runtime_control.exit_blocking.load() == 0;
}

// A published frame wakes the window thread, which draws it without waiting for its timer.
void frame_pass() {
    frame_builder_words.blink_phase.store(blink_phase_at(platform::elapsed_ms()));
    const int64_t published_before = frame_ring.last_frame_order.load();
    if (runtime_control.auto_display.load() != AutoDisplay::off) build_frame();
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

// Sleeps until a writer wakes the thread or the blink phase turns; a wake-up soon after a frame
// waits out the shortest frame gap.
void wait_for_work(const PassTimes& times) {
    if (display_wake.wait_until(next_blink_turn()))
        std::this_thread::sleep_until(times.last_frame + shortest_frame_gap);
}

// One pass; false when the loop must end and the process shut down.
bool display_pass(PassTimes& times) {
    answer_display_pause();
    if (close_requested()) return false;
    const DisplaySuspend suspend = display_suspend.load();
    if (suspend == DisplaySuspend::suspended) {
        display_wake.wait_for(suspended_pass_period);
        return true;
    }
    DisplaySuspend starting = DisplaySuspend::command_started;
    // A compare-exchange, so that a command that ends right now (writing running) is not undone.
    if (suspend == DisplaySuspend::command_started &&
        display_suspend.compare_exchange_strong(starting, DisplaySuspend::suspended)) {
        frame_pass();
        return true;
    }
    wait_for_work(times);
    if (runtime_control.exit_now.load()) {
        // Anyone still waiting for the display to acknowledge a pause is let go.
        runtime_control.display_pause.answer_for_good();
        return false;
    }
    if (close_requested()) return false;
    frame_pass();
    times.last_frame = Clock::now();
    return true;
}

} // namespace

void display_thread() {
    PassTimes times;
    while (display_pass(times)) {
    }
    run_shutdown();
}

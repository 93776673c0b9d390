// The display thread's loop: pause handshake, close requests, timer tick, retrace, a frame on
// every second pass, the lock-key poll on the others, program end.
#include "runtime/display/display_thread.h"

#include "platform/clock.h"
#include "platform/keyboard_state.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/shutdown.h"
#include "runtime/core/time_base.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/input/lock_keys.h"

#include <atomic>

namespace {

constexpr std::size_t bios_timer_tick_offset = 0x46C;
constexpr int64_t pass_sleep_ms = 15;
constexpr int64_t retrace_sleep_ms = 1;
constexpr int64_t pause_poll_ms = 1;
constexpr int64_t suspended_pass_ms = 64;

// display_suspend after its last frame.
constexpr int32_t display_suspended = -1;

// A thread that needs the display to stand still writes 1 and waits for 2; the display thread
// then holds still until the word leaves 2.
void answer_display_pause() {
    int32_t requested = 1;
    if (!runtime_control.display_pause.compare_exchange_strong(requested, 2)) return;
    while (runtime_control.display_pause.load() == 2)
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

// A frame pass counts even when nothing is built: the blink phase keeps time with it. A
// published frame wakes the window thread, which draws it without waiting for its timer.
void frame_pass() {
    const int64_t published_before = last_frame_order.load();
    if (runtime_control.auto_display.load() != 0) build_frame();
    if (last_frame_order.load() != published_before) platform::wake_window_thread();
    frame_counter.fetch_add(1);
}

// One pass; false when the loop must end and the process shut down. frame_due flips every
// pass, so a frame is built on every second pass (about every 32 ms).
bool display_pass(bool& frame_due) {
    answer_display_pause();
    if (close_requested()) return false;
    store_bios_timer_tick();
    const int32_t suspend = display_suspend.load();
    if (suspend == display_suspended) {
        platform::sleep_ms(suspended_pass_ms);
        return true;
    }
    int32_t starting = 1;
    // A compare-exchange, so that a command that ends right now (writing 0) is not undone.
    if (suspend == 1 && display_suspend.compare_exchange_strong(starting, display_suspended)) {
        frame_pass();
        in_retrace.store(0);
        return true;
    }
    platform::sleep_ms(pass_sleep_ms);
    retrace_latched.store(1);
    in_retrace.store(1);
    platform::sleep_ms(retrace_sleep_ms);
    if (runtime_control.exit_now.load() != 0) {
        // Anyone still waiting for the display to acknowledge a pause is let go.
        runtime_control.display_pause.store(2);
        return false;
    }
    frame_due = !frame_due;
    if (frame_due) frame_pass();
    in_retrace.store(0);
    // The lock keys are polled on the passes between frames. The pipeline belongs to the
    // window thread, which applies the states reported here.
    if (!frame_due && display_suspend.load() == 0)
        report_system_lock_states(platform::read_lock_states());
    return true;
}

} // namespace

void display_thread() {
    bool frame_due = false;
    while (display_pass(frame_due)) {
    }
    run_shutdown();
}

// The display thread's loop: pause handshake, close requests, timer tick, pacing, program end.
#include "runtime/display/display_thread.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/shutdown.h"
#include "runtime/core/time_base.h"

#include <atomic>

namespace {

constexpr std::size_t bios_timer_tick_offset = 0x46C;
constexpr int64_t pass_sleep_ms = 15;
constexpr int64_t retrace_sleep_ms = 1;
constexpr int64_t pause_poll_ms = 1;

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

// One pass; false when the loop must end and the process shut down.
bool display_pass() {
    answer_display_pause();
    if (close_requested()) return false;
    store_bios_timer_tick();
    platform::sleep_ms(pass_sleep_ms);
    platform::sleep_ms(retrace_sleep_ms);
    if (runtime_control.exit_now.load() != 0) {
        // Anyone still waiting for the display to acknowledge a pause is let go.
        runtime_control.display_pause.store(2);
        return false;
    }
    return true;
}

} // namespace

void display_thread() {
    while (display_pass()) {
    }
    run_shutdown();
}

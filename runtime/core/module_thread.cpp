// The module thread's parking loop.
#include "runtime/core/module_thread.h"

#include "runtime/core/control.h"
#include "runtime/core/thread_wakes.h"

#include <chrono>
#include <thread>

// The display thread is woken both for exit_now, which the callers have just set, and for the
// parked bit the shutdown handshake waits for.
void park_module_thread() {
    constexpr auto park_step = std::chrono::milliseconds(16);
    runtime_control.thread_exit_bits.fetch_or(thread_exit_module_parked);
    display_wake.notify();
    while (!runtime_control.stop_requested.load())
        module_wake.wait_for(park_step);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

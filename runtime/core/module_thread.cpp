// The module thread's parking loop.
#include "runtime/core/module_thread.h"

#include "runtime/core/control.h"

#include <chrono>
#include <thread>

void park_module_thread() {
    constexpr auto park_step = std::chrono::milliseconds(16);
    runtime_control.thread_exit_bits.fetch_or(thread_exit_module_parked);
    while (!runtime_control.stop_requested.load())
        std::this_thread::sleep_for(park_step);
    for (;;)
        std::this_thread::sleep_for(park_step);
}

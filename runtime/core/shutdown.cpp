// The shutdown handshake.
#include "runtime/core/shutdown.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/process_exit.h"
#include "runtime/core/thread_wakes.h"

#include <atomic>
#include <chrono>

namespace {
constexpr int32_t all_threads_stopped = thread_exit_module_parked | thread_exit_timer_ended;
constexpr auto shutdown_poll_period = std::chrono::milliseconds(16);
std::atomic<void (*)()> special_handle_closer{nullptr};
} // namespace

void set_special_handle_closer(void (*close_special_handles)()) {
    special_handle_closer.store(close_special_handles);
}

void close_special_handles() {
    if (auto closer = special_handle_closer.load()) closer();
}

void run_shutdown() {
    runtime_control.stop_requested.store(1);
    runtime_control.event_pending.store(1);
    module_wake.notify();
    timer_wake.notify();
    // The module thread and the timer thread wake this (display) thread as they stop.
    while (runtime_control.thread_exit_bits.load() != all_threads_stopped)
        display_wake.wait_for(shutdown_poll_period);
    // The program's connections are closed; the debugger's belongs to the debugger client, not
    // to the program, and ends with the process.
    close_special_handles();
    end_process(runtime_control.exit_code.load());
}

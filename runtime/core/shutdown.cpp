// The shutdown handshake.
#include "runtime/core/shutdown.h"

#include "debugger/tcp_connection.h"
#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/process_exit.h"

namespace {
constexpr int32_t all_threads_stopped = thread_exit_module_parked | thread_exit_timer_ended;
constexpr int64_t shutdown_poll_ms = 16;
} // namespace

void run_shutdown() {
    runtime_control.stop_requested.store(1);
    runtime_control.event_pending.store(1);
    while (runtime_control.thread_exit_bits.load() != all_threads_stopped)
        platform::sleep_ms(shutdown_poll_ms);
    // The program's connections are closed; the debugger's belongs to the debugger client, not
    // to the program, and ends with the process.
    close_all_handles();
    end_process(runtime_control.exit_code.load());
}

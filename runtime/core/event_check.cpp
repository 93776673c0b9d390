// event_check: the single place where the module thread parks, pauses, reports and traps.
#include "runtime/core/event_check.h"

#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/trap_dispatch.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> event_checks_suppressed{false};

} // namespace

void set_event_checks_suppressed(bool suppressed) {
    event_checks_suppressed.store(suppressed);
}

void event_check(int32_t line, int32_t include_line, const char* include_file) {
    if (event_checks_suppressed.load()) return;
    // Cleared before the checks, so whatever arrives meanwhile is seen after the next statement.
    runtime_control.event_pending.store(0);

    while (runtime_control.suspend_requested.load() != 0 ||
           runtime_control.stop_requested.load() != 0) {
        if (runtime_control.stop_requested.load() != 0) park_module_thread();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    if (runtime_control.pending_error.load() != 0) {
        report_error({line, include_line, include_file});
        return;
    }
    dispatch_traps();
}

// Ending the process from any thread: directly, or through the window thread once it owns
// FreeGLUT.
#include "runtime/core/process_exit.h"

#include "platform/x11_window.h"
#include "platform/x11_window_keys.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

constexpr int no_exit_requested = -1;

// The window thread marks itself once (publishing window_thread_known with release); any thread may
// then ask it for the exit, the first request winning.
struct ExitHandOver {
    std::atomic<bool> window_thread_known{false};
    std::thread::id window_thread_id;
    std::atomic<int> status_request{no_exit_requested};
};
ExitHandOver exit_hand_over;

[[noreturn]] void sleep_until_process_ends() {
    for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

} // namespace

void mark_window_thread() {
    exit_hand_over.window_thread_id = std::this_thread::get_id();
    exit_hand_over.window_thread_known.store(true, std::memory_order_release);
}

std::optional<int> requested_exit_status() {
    const int status = exit_hand_over.status_request.load();
    if (status == no_exit_requested) return std::nullopt;
    return status;
}

void end_process(int status) {
    if (exit_hand_over.window_thread_known.load(std::memory_order_acquire)) {
        if (std::this_thread::get_id() == exit_hand_over.window_thread_id) {
            platform::stop_watching_window_keys();
            std::exit(status);
        }
        int expected = no_exit_requested;
        exit_hand_over.status_request.compare_exchange_strong(expected, status);
        platform::wake_window_thread(); // which sleeps until woken
        sleep_until_process_ends();
    }
    std::fflush(nullptr);
    _exit(status);
}

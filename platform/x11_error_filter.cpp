// One process-wide X error handler that ignores errors on the connections listed here.
#include "platform/x11_error_filter.h"

#include <array>
#include <atomic>
#include <mutex>

namespace platform {
namespace {

// Xlib has one error handler per process, which may run on any thread that meets an error,
// hence atomics. The handler that was there before (FreeGLUT's, or Xlib's default) is set
// once, before this one is installed, and handles the errors of every connection not listed.
struct ErrorFilter {
    std::array<std::atomic<Display*>, 4> ignored{};
    XErrorHandler previous_error_handler = nullptr;
};
ErrorFilter error_filter;

int ignore_listed_errors(Display* display, XErrorEvent* error) {
    for (const std::atomic<Display*>& listed : error_filter.ignored)
        if (listed.load() == display) return 0;
    return error_filter.previous_error_handler != nullptr
               ? error_filter.previous_error_handler(display, error)
               : 0;
}

} // namespace

void ignore_x_errors_on(Display* display) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        error_filter.previous_error_handler = XSetErrorHandler(ignore_listed_errors);
    });
    for (std::atomic<Display*>& slot : error_filter.ignored) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display)) return;
    }
}

void stop_ignoring_x_errors_on(Display* display) {
    for (std::atomic<Display*>& slot : error_filter.ignored) {
        Display* listed = display;
        if (slot.compare_exchange_strong(listed, nullptr)) return;
    }
}

} // namespace platform

// The process's one X error handler: errors go to the runtime's reporter (or are dropped on the
// connections that talk to other programs' windows), and mark the program window gone when they
// say so.
#include "platform/x11_errors.h"

#include "platform/x11_error_filter.h"
#include "platform/x11_window.h"
#include "platform/x11_window_manager.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>

namespace platform {
namespace {

// Xlib has one error handler per process, which runs on whichever thread met the error, hence
// atomics. Until the runtime gives its reporter, errors are dropped rather than left to Xlib's
// default handler, which prints and ends the process.
struct XErrorRouting {
    std::atomic<XErrorReporter> reporter{nullptr};
    std::array<std::atomic<Display*>, 4> ignored{};
    std::once_flag installed;
};
XErrorRouting routing;

std::string describe(Display* display, const XErrorEvent& error) {
    char name[160] = "";
    XGetErrorText(display, error.error_code, name, sizeof name);
    char line[320];
    std::snprintf(line, sizeof line, "%s, request %u.%u, resource 0x%lx", name,
                  static_cast<unsigned>(error.request_code),
                  static_cast<unsigned>(error.minor_code), error.resourceid);
    return line;
}

bool names_missing_program_window(const XErrorEvent& error) {
    const std::optional<uint64_t> window = program_window_id();
    return window && error.resourceid == *window &&
           (error.error_code == BadWindow || error.error_code == BadDrawable);
}

bool ignored(Display* display) {
    for (const std::atomic<Display*>& listed : routing.ignored)
        if (listed.load() == display) return true;
    return false;
}

int report_x_error(Display* display, XErrorEvent* error) {
    if (ignored(display)) return 0;
    if (names_missing_program_window(*error)) note_program_window_destroyed();
    const bool expected = program_window_destroyed() || is_window_manager_watch(display);
    if (const XErrorReporter report = routing.reporter.load())
        report({.text = describe(display, *error), .expected = expected});
    return 0;
}

void install_handler() {
    std::call_once(routing.installed, [] { XSetErrorHandler(report_x_error); });
}

} // namespace

void route_x_errors(XErrorReporter given) {
    routing.reporter.store(given);
    install_handler();
}

void ignore_x_errors_on(Display* display) {
    install_handler();
    for (std::atomic<Display*>& slot : routing.ignored) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display)) return;
    }
}

void stop_ignoring_x_errors_on(Display* display) {
    for (std::atomic<Display*>& slot : routing.ignored) {
        Display* listed = display;
        if (slot.compare_exchange_strong(listed, nullptr)) return;
    }
}

} // namespace platform

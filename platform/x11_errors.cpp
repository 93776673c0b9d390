// X protocol errors go to the runtime's reporter, and mark the program window gone when they say
// so.
#include "platform/x11_errors.h"

#include "platform/x11_window.h"
#include "platform/x11_window_manager.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <cstdio>
#include <optional>

namespace platform {
namespace {

std::atomic<XErrorReporter> reporter{nullptr};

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

int report_x_error(Display* display, XErrorEvent* error) {
    if (names_missing_program_window(*error)) note_program_window_destroyed();
    const bool expected = program_window_destroyed() || is_window_manager_watch(display);
    if (const XErrorReporter report = reporter.load())
        report({.text = describe(display, *error), .expected = expected});
    return 0;
}

} // namespace

void route_x_errors(XErrorReporter given) {
    reporter.store(given);
    XSetErrorHandler(report_x_error);
}

} // namespace platform

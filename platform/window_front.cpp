// Bringing a window to the front through _NET_ACTIVE_WINDOW, on a short-lived connection.
#include "platform/window_front.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

// The connection opened here, while it is open: errors on it are ignored (the debugger's
// window may close at any moment), errors on any other connection go to the handler that was
// there before (FreeGLUT's, or Xlib's default). Xlib has one error handler per process, which
// may run on any thread that meets an error, hence the atomic.
struct ErrorFilter {
    std::atomic<Display*> own_display{nullptr};
    XErrorHandler previous_error_handler = nullptr; // set once, before the handler is installed
};
ErrorFilter error_filter;

int ignore_own_errors(Display* display, XErrorEvent* error) {
    if (display == error_filter.own_display.load()) return 0;
    return error_filter.previous_error_handler != nullptr
               ? error_filter.previous_error_handler(display, error)
               : 0;
}

void install_error_handler_once() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        error_filter.previous_error_handler = XSetErrorHandler(ignore_own_errors);
    });
}

} // namespace

void bring_window_to_front(uint64_t window_id) {
    if (window_id == 0) return;
    install_error_handler_once();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    error_filter.own_display.store(display);
    const auto window = static_cast<Window>(window_id);

    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2; // source: a pager or similar, which managers always obey
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XRaiseWindow(display, window); // for displays without a window manager
    XSync(display, False); // any error for a window that has gone arrives here and is ignored
    error_filter.own_display.store(nullptr);
    XCloseDisplay(display);
}

} // namespace platform

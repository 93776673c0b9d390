// Bringing a window to the front through _NET_ACTIVE_WINDOW, on a short-lived connection.
#include "platform/window_front.h"

#include "platform/x11_error_filter.h"

namespace platform {

void bring_window_to_front(uint64_t window_id) {
    if (window_id == 0) return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    // The debugger's window may close at any moment.
    ignore_x_errors_on(display);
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
    stop_ignoring_x_errors_on(display);
    XCloseDisplay(display);
}

} // namespace platform

// Bringing a window to the front through _NET_ACTIVE_WINDOW, on a short-lived connection.
#include "platform/window_front.h"

#include <X11/Xlib.h>

namespace platform {
namespace {

// True when the window is a direct child of the root: then no window manager has reparented
// it and a plain raise reaches it. Asking the tree raises no error for an unknown id, where
// raising an unknown window would end the process through Xlib's default error handler.
bool is_top_level(Display* display, Window root, Window window) {
    Window root_return;
    Window parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root_return, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned int index = 0; index < count && !found; ++index)
        found = children[index] == window;
    if (children != nullptr) XFree(children);
    return found;
}

} // namespace

void bring_window_to_front(uint64_t window_id) {
    if (window_id == 0) return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    const Window root = DefaultRootWindow(display);
    const auto window = static_cast<Window>(window_id);

    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2; // source: a pager or similar, which managers always obey
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    if (is_top_level(display, root, window)) XRaiseWindow(display, window);
    XCloseDisplay(display); // flushes the requests
}

} // namespace platform

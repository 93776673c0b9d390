// The receiving side of drag and drop (XDND) on the key watcher's connection; only the
// platform layer includes this header.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// Watcher thread, once: makes a hidden window on the watcher's connection that receives
// every drag-and-drop message meant for the program window (the program window names it as
// its XdndProxy). False when the program window is not known yet.
bool start_drop_target(Display* display);

// Watcher thread, for every event its connection reads: answers the drag-and-drop messages
// and takes the dropped files. True when the event was one of them.
bool handle_drop_event(Display* display, const XEvent& event);

} // namespace platform

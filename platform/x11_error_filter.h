// X errors on connections that talk to other programs' windows, which may close at any moment:
// ignored there, while every other connection's errors go to the runtime's reporter
// (x11_errors.cpp holds the one handler). Only the platform layer includes this header.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// Any thread: from now on errors on the connection are ignored (a message to a window that
// has gone is a BadWindow error, which Xlib's default handler answers by ending the process).
// At most a few connections at once; a connection beyond them is reported as any other.
void ignore_x_errors_on(Display* display);

// Any thread: errors on the connection are reported again (call before closing it).
void stop_ignoring_x_errors_on(Display* display);

} // namespace platform

// X protocol errors (a request the server refused) handed to the runtime instead of Xlib's default.
#pragma once

#include <string>

namespace platform {

// One refused request, described for the log.
struct XErrorReport {
    std::string text; // "BadWindow (invalid Window parameter), request 12.0, resource 0x400002"
    // True when the error was expected: it names the program window after it was destroyed
    // (FreeGLUT and the GL driver still use it until the process ends), or it came from the
    // layer's own look-ups of a window manager that may be gone.
    bool expected = false;
};

using XErrorReporter = void (*)(const XErrorReport& report);

// Replaces Xlib's default error handler, which prints to standard error and exits, for every
// connection of the process. An error that names the program window as a window that does not
// exist also marks the program window destroyed (see program_window_destroyed). The reporter
// runs on the thread whose connection met the error, inside Xlib: it must make no X calls.
void route_x_errors(XErrorReporter reporter);

} // namespace platform

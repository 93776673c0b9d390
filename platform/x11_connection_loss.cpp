// A lost X connection ends the process from whichever thread meets it first.
#include "platform/x11_connection_loss.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

constexpr char lost_display_line[] = "lost the connection to the X display\n";

std::atomic<bool> loss_reported{false};

// Xlib's default handler calls exit(), which runs exit handlers and thread-local destructors
// while the other threads still use their connections (and each of those threads meets the
// same loss and calls exit() too). Ending with _exit leaves every thread where it stands.
// Only async-signal-safe calls here: other threads may hold stdio's or Xlib's locks.
int end_process_on_io_error(Display*) {
    // A second thread waits for the first to end the process, so the line is written whole.
    if (loss_reported.exchange(true)) {
        for (;;)
            pause();
    }
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, lost_display_line, sizeof lost_display_line - 1);
    _exit(1);
}

} // namespace

void end_process_when_x_connection_is_lost() {
    XSetIOErrorHandler(end_process_on_io_error);
}

} // namespace platform

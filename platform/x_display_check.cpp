// Trying the X display with the connection library's own complaint caught instead of printed.
#include "platform/x_display_check.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace platform {
namespace {

// The connection x_display_refusal opened, kept until close_x_display_probe.
Display* probe_display = nullptr;

// What the library wrote while standard error was the pipe: its first line.
std::string first_line_of(int pipe_read_end) {
    std::string text;
    std::array<char, 512> chunk;
    ssize_t count = 0;
    while ((count = read(pipe_read_end, chunk.data(), chunk.size())) > 0)
        text.append(chunk.data(), static_cast<std::size_t>(count));
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// An X server whose last client just left resets, and drops without a word a connection made
// meanwhile: a silent refusal is tried again a moment later, which costs a display that is
// really missing a quarter of a second before its message.
constexpr int silent_refusal_tries = 4;
constexpr useconds_t silent_refusal_wait_us = 80'000;

// One try; the library's complaint, if any, in `reason`.
Display* open_display_catching_complaint(std::string& reason) {
    // A refused connection is reported by the library with a write on descriptor 2 (the
    // server's reason, a line of a few dozen bytes: a pipe holds it without blocking).
    int complaint[2];
    const int kept_error = dup(STDERR_FILENO);
    const bool caught = kept_error >= 0 && pipe2(complaint, O_CLOEXEC | O_NONBLOCK) == 0;
    if (caught) dup2(complaint[1], STDERR_FILENO);
    Display* display = XOpenDisplay(nullptr);
    if (caught) {
        dup2(kept_error, STDERR_FILENO);
        close(complaint[1]);
        reason = first_line_of(complaint[0]);
        close(complaint[0]);
    }
    if (kept_error >= 0) close(kept_error);
    return display;
}

} // namespace

std::string x_display_name() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

std::optional<std::string> x_display_refusal() {
    if (x_display_name().empty()) return "DISPLAY is not set";
    std::string reason;
    for (int tried = 1;; ++tried) {
        probe_display = open_display_catching_complaint(reason);
        if (probe_display != nullptr) return std::nullopt;
        if (!reason.empty() || tried == silent_refusal_tries) break;
        usleep(silent_refusal_wait_us);
    }
    if (reason.empty()) reason = "the X server cannot be reached";
    return reason;
}

void close_x_display_probe() {
    if (probe_display == nullptr) return;
    XCloseDisplay(probe_display);
    probe_display = nullptr;
}

} // namespace platform

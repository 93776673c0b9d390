// The terminal mode's signal handlers.
#include "runtime/terminal/terminal_signals.h"

#include "runtime/terminal/terminal_restore.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 8> ending_signals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                               SIGSEGV, SIGBUS, SIGILL, SIGABRT};
// The actions the ending signals had before: a handler puts its signal's back and raises it
// again, so the process ends the way it would have (or a sanitizer's handler reports).
std::array<struct sigaction, ending_signals.size()> previous_actions{};
int resize_event = -1;

void on_ending_signal(int signal_number) {
    restore_terminal();
    for (std::size_t index = 0; index < ending_signals.size(); ++index) {
        if (ending_signals[index] != signal_number) continue;
        sigaction(signal_number, &previous_actions[index], nullptr);
        raise(signal_number);
        return;
    }
}

void on_resize(int) {
    const int saved_errno = errno;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(resize_event, &one, sizeof one);
    errno = saved_errno;
}

} // namespace

void install_terminal_signal_handlers() {
    resize_event = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_ending_signal;
    for (std::size_t index = 0; index < ending_signals.size(); ++index)
        sigaction(ending_signals[index], &action, &previous_actions[index]);
    action.sa_handler = on_resize;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

int resize_descriptor() {
    return resize_event;
}

void read_resize_notes() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(resize_event, &count, sizeof count);
}

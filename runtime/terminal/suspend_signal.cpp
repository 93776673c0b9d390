// SIGTSTP blocked on every thread but the terminal thread, and ncurses' handler kept from
// changing errno.
#include "runtime/terminal/suspend_signal.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>

namespace {

// The handler ncurses installed; written once, before SIGTSTP is unblocked anywhere.
struct sigaction ncurses_action {};

void change_suspend_mask(int how) {
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    pthread_sigmask(how, &suspend, nullptr);
}

void on_suspend(int signal_number, siginfo_t* information, void* context) {
    const int saved_errno = errno;
    if ((ncurses_action.sa_flags & SA_SIGINFO) != 0)
        ncurses_action.sa_sigaction(signal_number, information, context);
    else
        ncurses_action.sa_handler(signal_number);
    errno = saved_errno;
}

bool is_a_handler(const struct sigaction& action) {
    if ((action.sa_flags & SA_SIGINFO) != 0) return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

} // namespace

void keep_suspend_for_terminal_thread() {
    change_suspend_mask(SIG_BLOCK);
}

void take_suspend_on_this_thread() {
    // Without a handler of ncurses' (SIGTSTP was ignored or handled when it started), the
    // signal keeps the action it had.
    if (sigaction(SIGTSTP, nullptr, &ncurses_action) == 0 && is_a_handler(ncurses_action)) {
        struct sigaction wrapper = ncurses_action;
        wrapper.sa_flags |= SA_SIGINFO;
        wrapper.sa_sigaction = on_suspend;
        sigaction(SIGTSTP, &wrapper, nullptr);
    }
    change_suspend_mask(SIG_UNBLOCK);
}

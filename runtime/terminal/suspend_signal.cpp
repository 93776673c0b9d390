// SIGTSTP blocked on every thread but the terminal thread.
#include "runtime/terminal/suspend_signal.h"

#include <csignal>
#include <pthread.h>

namespace {

void change_suspend_mask(int how) {
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    pthread_sigmask(how, &suspend, nullptr);
}

} // namespace

void keep_suspend_for_terminal_thread() {
    change_suspend_mask(SIG_BLOCK);
}

void take_suspend_on_this_thread() {
    change_suspend_mask(SIG_UNBLOCK);
}

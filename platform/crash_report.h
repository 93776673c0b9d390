// One line on standard error when the process dies of a fault, saying which and on which thread.
#pragma once

namespace platform {

// Installs handlers for the signals a fault raises (SIGSEGV, SIGBUS, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS). Before the signal's former action runs (the system's: a core dump; or a
// sanitizer's report) the handler writes one line to standard error naming the program, the
// signal and the thread ("pourcentage: SIGSEGV (segmentation fault) on thread display, task
// 1234"); in the Debug and sanitizer builds a backtrace of that thread follows it. Handlers
// installed after this one (the terminal mode's) run first and pass the signal on to it.
void install_crash_report();

} // namespace platform

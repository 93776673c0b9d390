// Suspending the terminal mode from outside (SIGTSTP), on the one thread that owns ncurses.
#pragma once

// ncurses' own SIGTSTP handler gives the terminal back before the process stops and takes it
// again, redrawn, when it continues. It works on ncurses' state, which only the terminal
// thread touches, so the signal must reach that thread alone.

// First thread, before the runtime's threads start: they, and every thread they start, keep
// SIGTSTP blocked (child processes are started with a mask of their own).
void keep_suspend_for_terminal_thread();

// Terminal thread, once ncurses is set up (and has put its handler in place): this thread
// takes SIGTSTP from now on. ncurses' handler is wrapped so that it leaves errno as it found
// it, which it does not itself do, for the code the signal interrupts.
void take_suspend_on_this_thread();

// Signals in terminal mode: the ending ones give the terminal back, a resize is passed on.
#pragma once

// Installs the handlers: SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash signals (SIGSEGV,
// SIGBUS, SIGILL, SIGABRT) restore the terminal and then take the action they had before
// (the process ends as it would have); SIGWINCH makes resize_descriptor readable. SIGFPE
// is left to the runtime, which turns it into an error.
void install_terminal_signal_handlers();

// A descriptor that becomes readable when the terminal was resized; read_resize_notes
// empties it. -1 before install_terminal_signal_handlers.
int resize_descriptor();
void read_resize_notes();

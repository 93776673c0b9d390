// The terminal thread: does the window thread's work (screen out, keys in, dialogs) in a
// terminal.
#pragma once

// Start-up's last step in terminal mode, on the first thread, which becomes the terminal
// thread: sets the terminal up (ncurses, raw mode, alternate screen), then draws the shown
// page when the display thread hands a changed one over, hands typed keys to the key
// pipeline, shows message boxes and ends the process when a thread asks for it, always giving
// the terminal back first. Sleeps between those events. Never returns. Ends the process with
// one line on standard error and status 2 when the terminal cannot show the screen (its TERM
// unknown to terminfo, or without cursor addressing, as TERM=dumb), status 1 when the program
// shows a pixel page.
[[noreturn]] void run_terminal();

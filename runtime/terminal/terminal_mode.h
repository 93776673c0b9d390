// Terminal mode: the terminal as the program's screen and keyboard instead of the window.
#pragma once

// Start-up, on the first thread before the runtime's threads start: from now on message boxes
// are drawn in the terminal, the display thread hands the shown page over to the terminal
// thread, and the keyboard state reads as all keys up and locks off (a
// terminal reports neither), so nothing opens a connection to an X display. The threads
// started from now on leave SIGTSTP (a suspension from outside) to the terminal thread.
void enter_terminal_mode();

// True once enter_terminal_mode has run: start-up then runs the terminal thread instead of
// the window.
bool terminal_mode();

// Whether standard input and output are a terminal, which terminal mode needs.
bool standard_streams_are_a_terminal();

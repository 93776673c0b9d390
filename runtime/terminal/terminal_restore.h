// Giving the terminal back as it was found, on every way the process ends.
#pragma once

#include <string_view>
#include <termios.h>

// Terminal thread, once the terminal is set up: keeps the modes the terminal had before
// (shell_modes) and the terminfo sequences that undo the set-up (keypad, colours, cursor
// shape and visibility, alternate screen), and makes restore_terminal run when the process
// exits. Sequences longer than the kept buffer are cut.
void arm_terminal_restore(const termios& shell_modes, std::string_view restore_sequence);

// Any thread, a signal handler included (it only calls tcsetattr and write): puts the modes
// back and writes the sequence, the first time it is called after arm_terminal_restore.
void restore_terminal();

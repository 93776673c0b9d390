// Reading keys from the terminal through ncurses.
#pragma once

#include "runtime/terminal/key_decoder.h"

#include <vector>

// Sets the current ncurses screen up for reading keys: raw mode (Ctrl+C and Ctrl+Z are keys,
// not signals), no echo, the keypad's sequences decoded, reads that never block, and a short
// Esc delay that tells Esc from the start of a sequence.
void configure_terminal_input();

// Every key the terminal has sent so far, in order. Esc directly followed by a character is
// Alt with that character, as terminals send it.
std::vector<TerminalKey> read_terminal_keys();

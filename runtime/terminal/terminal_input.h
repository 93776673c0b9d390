// Reading keys from the terminal through ncurses.
#pragma once

#include "runtime/terminal/key_decoder.h"

#include <vector>

// Sets the current ncurses screen up for reading keys: raw mode (Ctrl+C and Ctrl+Z are keys,
// not signals), no echo, the keypad's sequences decoded, reads that never block, and a short
// Esc delay that tells Esc from the start of a sequence. Forgets any character half read from
// an earlier screen.
void configure_terminal_input();

// Every key the terminal has sent so far, in order. ncurses decodes the keypad's sequences;
// the other bytes are decoded here in the locale's character set, where a byte that fits no
// character is dropped without the key after it. Esc directly followed by a character is Alt
// with that character, as terminals send it.
std::vector<TerminalKey> read_terminal_keys();

// Terminal keys as the window's keys: ncurses' key numbers and characters to key codes.
#pragma once

#include "runtime/input/key_codes.h"

#include <optional>
#include <string_view>

// A key read from the terminal, with the modifiers its sequence carried. A terminal reports
// no releases and no modifier keys on their own, so the modifiers are pressed around the key.
struct TerminalKey {
    KeyCode code = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const TerminalKey&) const = default;
};

// A character the terminal sent (Unicode): control characters as the keys that type them
// (Backspace as ^? or ^H, Tab, Enter as ^M or ^J, Esc, Ctrl+letter), text mapped back to code
// page 437. Nothing for a character code page 437 does not hold.
std::optional<TerminalKey> key_of_character(char32_t character);

// An ncurses function key: its number (KEY_UP, KEY_F(13)...) and, for the numbers ncurses
// gives the terminfo's extended keys, its terminfo name ("kUP5" is Ctrl+Up). Nothing for a
// key the window has no counterpart of.
std::optional<TerminalKey> key_of_function_key(int key, std::string_view name);

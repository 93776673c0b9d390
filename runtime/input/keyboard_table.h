// The keyboard translation table: BIOS keyboard values of a US enhanced keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// 536 rows of ten 32-bit integers:
//   rows   0-255  indexed by character (rows without data are all 0)
//   rows 256-511  indexed by 256 + the high byte of an extended code (F1 0x3B00 -> row 315)
//   rows 512-527  the keypad keys 0-9 . / * - + Enter; rows 528-535 are 0
// Columns:
//   0 the key's identity: the unshifted character (letters lower case), the extended code's
//     high byte, or 0x200 + n for keypad row n
//   1 the PC scan code (set 1) of the key
//   2-5 the BIOS keyboard value with no modifier, Shift, Ctrl, Alt
//   6, 9 keypad rows only: the value with Num Lock on, and with Num Lock on and Shift
//   7, 8 always 0
// A value of 0 is "no BIOS key"; 256 or more is an extended key: character 0, scan code
// value / 256; otherwise the value is the character, paired with column 1's scan code.
namespace keyboard_column {
inline constexpr std::size_t identity = 0;
inline constexpr std::size_t scan_code = 1;
inline constexpr std::size_t none = 2;
inline constexpr std::size_t shift = 3;
inline constexpr std::size_t ctrl = 4;
inline constexpr std::size_t alt = 5;
inline constexpr std::size_t keypad = 6;
inline constexpr std::size_t keypad_shift = 9;
} // namespace keyboard_column

using KeyboardRow = std::array<int32_t, 10>;
inline constexpr std::size_t keyboard_table_rows = 536;
inline constexpr std::size_t keyboard_extended_rows = 256;
inline constexpr std::size_t keyboard_keypad_rows = 512;

extern const std::array<KeyboardRow, keyboard_table_rows> keyboard_table;

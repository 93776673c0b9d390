// Key codes: the signed 32-bit numbers that name keys throughout the runtime.
#pragma once

#include <array>
#include <cstdint>

// 1-255 are characters of code page 437 (letters carry their case). A key without a
// character is 256 x its PC BIOS scan code (F1 = 0x3B00). Keys the BIOS never reported as
// such (modifiers, locks, keypad) live above 100000 and 200000. In the key-hit queue a
// release is the negated code of its press.
using KeyCode = int32_t;

namespace key_code {

inline constexpr KeyCode backspace = 8;
inline constexpr KeyCode tab = 9;
inline constexpr KeyCode enter = 13;
inline constexpr KeyCode escape = 27;

inline constexpr KeyCode f1 = 0x3B00;
inline constexpr KeyCode f2 = 0x3C00;
inline constexpr KeyCode f3 = 0x3D00;
inline constexpr KeyCode f4 = 0x3E00;
inline constexpr KeyCode f5 = 0x3F00;
inline constexpr KeyCode f6 = 0x4000;
inline constexpr KeyCode f7 = 0x4100;
inline constexpr KeyCode f8 = 0x4200;
inline constexpr KeyCode f9 = 0x4300;
inline constexpr KeyCode f10 = 0x4400;
inline constexpr KeyCode f11 = 0x8500;
inline constexpr KeyCode f12 = 0x8600;
inline constexpr KeyCode home = 0x4700;
inline constexpr KeyCode up = 0x4800;
inline constexpr KeyCode page_up = 0x4900;
inline constexpr KeyCode left = 0x4B00;
inline constexpr KeyCode keypad_centre = 0x4C00;
inline constexpr KeyCode right = 0x4D00;
inline constexpr KeyCode end = 0x4F00;
inline constexpr KeyCode down = 0x5000;
inline constexpr KeyCode page_down = 0x5100;
inline constexpr KeyCode insert = 0x5200;
inline constexpr KeyCode delete_key = 0x5300;

inline constexpr KeyCode pause = 100019;
// Keypad keys 100256 + n, n = 0-9 for the digits, then . / * - + Enter.
inline constexpr KeyCode keypad_first = 100256;
inline constexpr KeyCode keypad_digit_last = 100265;
inline constexpr KeyCode keypad_point = 100266;
inline constexpr KeyCode keypad_slash = 100267;
inline constexpr KeyCode keypad_enter = 100271;
inline constexpr KeyCode keypad_last = 100271;
inline constexpr KeyCode extra_break = 100296; // breaks like Scroll Lock when Ctrl is held
inline constexpr KeyCode num_lock = 100300;    // held while Num Lock is on
inline constexpr KeyCode caps_lock = 100301;   // held while Caps Lock is on
inline constexpr KeyCode scroll_lock_key = 100302;
inline constexpr KeyCode right_shift = 100303;
inline constexpr KeyCode left_shift = 100304;
inline constexpr KeyCode right_ctrl = 100305;
inline constexpr KeyCode left_ctrl = 100306;
inline constexpr KeyCode right_alt = 100307;
inline constexpr KeyCode left_alt = 100308;
inline constexpr KeyCode status_bit_key = 100317; // shown in bit value 4 of BIOS byte 0x418
inline constexpr KeyCode ctrl_break = 100318;
// Keypad keys acting as cursor keys 200000 + n, in the order Insert, End, Down, PgDn, Left,
// keypad 5, Right, Home, Up, PgUp, Delete (the keypad digits 0-9, then the point).
inline constexpr KeyCode keypad_cursor_first = 200000;
inline constexpr KeyCode keypad_cursor_last = 200010;
inline constexpr KeyCode scroll_lock_on = 200011; // a state, not a key
inline constexpr KeyCode insert_mode_on = 200012; // a state, not a key
inline constexpr KeyCode code_zero = 200013;      // stands for the code 0, which marks "none"

// What a keypad key 100256 + n types, for n = 0-15.
inline constexpr std::array<KeyCode, 16> keypad_characters = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '/', '*', '-', '+', enter};
// The editing key that the keypad key 200000 + n acts as, for n = 0-10.
inline constexpr std::array<KeyCode, 11> keypad_cursor_keys = {
    insert, end, down, page_down, left, keypad_centre, right, home, up, page_up, delete_key};

} // namespace key_code

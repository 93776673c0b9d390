// The default keys of the key-trap table.
#include "runtime/input/key_traps.h"

namespace {

struct DefaultTrapKey {
    std::size_t row;
    KeyCode key_code;
    KeyCode alt_key_code;
};

// The arrow keys' traps also take the keypad digit under the same arrow (keypad 8 is Up).
constexpr KeyCode keypad_digit(int digit) {
    return key_code::keypad_first + digit;
}

constexpr DefaultTrapKey default_trap_keys[] = {
    {1, key_code::f1, 0},
    {2, key_code::f2, 0},
    {3, key_code::f3, 0},
    {4, key_code::f4, 0},
    {5, key_code::f5, 0},
    {6, key_code::f6, 0},
    {7, key_code::f7, 0},
    {8, key_code::f8, 0},
    {9, key_code::f9, 0},
    {10, key_code::f10, 0},
    {11, key_code::up, keypad_digit(8)},
    {12, key_code::left, keypad_digit(4)},
    {13, key_code::right, keypad_digit(6)},
    {14, key_code::down, keypad_digit(2)},
    {30, key_code::f11, 0},
    {31, key_code::f12, 0},
};

} // namespace

void set_default_trap_keys() {
    for (const auto& key : default_trap_keys) {
        key_traps.rows[key.row].key_code.store(key.key_code);
        key_traps.rows[key.row].alt_key_code.store(key.alt_key_code);
    }
}

// The default keys of the key-trap table.
#include "runtime/input/key_traps.h"

namespace {

struct DefaultTrapKey {
    std::size_t row;
    KeyCode key_code;
    KeyCode alt_key_code;
};

constexpr DefaultTrapKey default_trap_keys[] = {
    {1, 0x3B00, 0},
    {2, 0x3C00, 0},
    {3, 0x3D00, 0},
    {4, 0x3E00, 0},
    {5, 0x3F00, 0},
    {6, 0x4000, 0},
    {7, 0x4100, 0},
    {8, 0x4200, 0},
    {9, 0x4300, 0},
    {10, 0x4400, 0},
    {11, key_code::up, 100264},
    {12, key_code::left, 100260},
    {13, key_code::right, 100262},
    {14, key_code::down, 100258},
    {30, key_code::f11, 0},
    {31, key_code::f12, 0},
};

} // namespace

void set_default_trap_keys() {
    for (const auto& key : default_trap_keys) {
        key_traps[key.row].key_code.store(key.key_code);
        key_traps[key.row].alt_key_code.store(key.alt_key_code);
    }
}

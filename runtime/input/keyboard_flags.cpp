// Mirrors the held modifier, lock and state keys into the BIOS keyboard status bytes.
#include "runtime/input/keyboard_flags.h"

#include "runtime/core/conventional_memory.h"
#include "runtime/input/held_keys.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {

struct FlagBit {
    std::size_t offset;
    uint8_t bit;
    KeyCode key;
};

// Which held key sets which bit. Bit value 4 of 0x417 and 2 of 0x418 appear twice: either
// Ctrl or either Alt sets them.
constexpr FlagBit flag_bits[] = {
    {0x417, 1, key_code::right_shift},      {0x417, 2, key_code::left_shift},
    {0x417, 4, key_code::right_ctrl},       {0x417, 4, key_code::left_ctrl},
    {0x417, 8, key_code::right_alt},        {0x417, 8, key_code::left_alt},
    {0x417, 16, key_code::scroll_lock_on},  {0x417, 32, key_code::num_lock},
    {0x417, 64, key_code::caps_lock},       {0x417, 128, key_code::insert_mode_on},
    {0x418, 1, key_code::left_ctrl},        {0x418, 2, key_code::left_alt},
    {0x418, 4, key_code::status_bit_key},   {0x418, 8, key_code::pause},
    {0x418, 16, key_code::scroll_lock_key}, {0x418, 128, key_code::insert},
    {0x496, 1, key_code::right_ctrl},       {0x496, 2, key_code::right_alt},
};

constexpr uint8_t always_set_0x496 = 16;

} // namespace

void refresh_keyboard_flags() {
    uint8_t byte_417 = 0;
    uint8_t byte_418 = 0;
    uint8_t byte_496 = always_set_0x496;
    for (const auto& flag : flag_bits) {
        // key_is_held, so the keypad's Insert sets the Insert bit like the editing key does.
        if (key_is_held(flag.key) == 0) continue;
        uint8_t& byte = flag.offset == 0x417   ? byte_417
                        : flag.offset == 0x418 ? byte_418
                                               : byte_496;
        byte |= flag.bit;
    }
    std::atomic_ref<uint8_t>(conventional_memory[0x417]).store(byte_417, std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(conventional_memory[0x418]).store(byte_418, std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(conventional_memory[0x496]).store(byte_496, std::memory_order_relaxed);
}

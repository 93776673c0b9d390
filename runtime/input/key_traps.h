// The key-trap table: which keys fire the module's trap handlers or type soft-key text.
#pragma once

#include "runtime/input/key_codes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

struct StringDesc;

// One row of the table. The module thread sets a row up and dispatches its presses; the key
// pipeline on the window side reads the row and counts presses in `pending`. Every field is
// an atomic so the two sides never race; `pending` only moves by read-modify-write.
struct KeyTrap {
    std::atomic<int32_t> handler_id{0}; // 0: no handler
    std::atomic<int64_t> handler_argument{0};
    std::atomic<uint8_t> state{0};   // 0 off, 1 on, 2 stopped
    std::atomic<uint8_t> pending{0}; // presses not yet dispatched
    std::atomic<KeyCode> key_code{0};
    std::atomic<KeyCode> alt_key_code{0};
    std::atomic<uint8_t> scan_code{0};   // user-defined keys: the key's scan code
    std::atomic<uint8_t> shift_flags{0}; // user-defined keys: trap_shift_flag values
    // Function-key text, or none. The window side reads its bytes while the module runs, so
    // a text set here must not move or change while it is set: a fixed-length string over
    // storage of its own, replaced (never edited) to change it.
    std::atomic<StringDesc*> soft_key_text{nullptr};
};

// shift_flags of a user-defined key.
namespace trap_shift_flag {
inline constexpr uint8_t shift = 3; // 1 or 2: either Shift
inline constexpr uint8_t ctrl = 4;
inline constexpr uint8_t alt = 8;
inline constexpr uint8_t num_lock = 32;  // Num Lock on
inline constexpr uint8_t caps_lock = 64; // Caps Lock on
inline constexpr uint8_t extended = 128; // an extended key (the grey editing keys and such)
} // namespace trap_shift_flag

// 32 rows, numbered 0-31; rows 1-31 are used.
inline constexpr std::size_t key_trap_rows = 32;

// Shared by the module thread (sets rows up, dispatches) and the key pipeline (counts
// presses), as each row's comment says.
struct KeyTrapTable {
    std::array<KeyTrap, key_trap_rows> rows;
    // Non-zero while the module dispatches key traps, so that dispatch is never re-entered.
    std::atomic<int32_t> busy{0};
};
inline KeyTrapTable key_traps;

// Start-up: the default keys: rows 1-10 F1-F10, 11-14 the cursor keys with their keypad
// keys as alternatives, 30 and 31 F11 and F12.
void set_default_trap_keys();

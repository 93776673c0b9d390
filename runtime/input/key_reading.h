// Key reading for the module: one key as text, the next press or release, clearing the stores.
#pragma once

#include "runtime/input/key_codes.h"

#include <array>
#include <cstdint>

struct StringDesc;

// One key of the BIOS keyboard buffer as text: no bytes (no key, or an error is pending),
// the character, or 0 and the scan code for an extended key (F1 reads as 0, 59).
struct KeyText {
    std::array<uint8_t, 2> bytes{};
    int32_t length = 0;
};

// Takes the next key of the BIOS buffer; never waits. Module thread.
KeyText take_key_text();

// The same key as a temporary string of length 0, 1 or 2. Module thread.
StringDesc* read_key_string();

// The next entry of the key-hit queue: a press as its code, a release negated, 0 when the
// queue is empty. Module thread.
KeyCode read_key_hit();

// The code read_key_hit returned last, 0 before the first. Module thread.
KeyCode last_key_hit();

// Waits the given whole seconds, or until a key is pressed (releases do not count; a press
// the runtime uses up itself, such as Pause or a trapped key, does). Without a positive time
// it waits for a key press only. Runs the event check on every pass, so traps, pauses and
// shutdown are served meanwhile; returns at once while an error is pending. Module thread.
void wait_for_key(int32_t seconds, bool seconds_given);

// Empties store 1 (the BIOS buffer), 2 (the key-hit queue) or 3 (the keyboard port), or all
// three when no store is given. Any other store number raises error 5 and clears nothing.
// Module thread.
void clear_key_buffers(int32_t store, bool store_given);

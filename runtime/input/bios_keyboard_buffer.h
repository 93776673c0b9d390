// The emulated BIOS keyboard buffer in conventional memory: 15 keys as character/scan pairs.
#pragma once

#include <cstdint>
#include <optional>

struct BiosKey {
    uint8_t character; // 0 for an extended key
    uint8_t scan_code;
};

// Start-up, before other threads run: head and tail at the first slot (empty buffer), no key
// waiting for room.
void bios_keyboard_buffer_reset();

// Window side: stores a key at the tail. A key that finds the buffer full, or keys already
// waiting, waits in order on the window side until bios_keyboard_buffer_refill finds room.
// True when the key went straight into the buffer.
bool bios_keyboard_buffer_put(BiosKey key);

// Window side: moves waiting keys into the buffer while it has room. The window thread calls
// it whenever it wakes; the module side wakes it when it takes a key while keys wait.
void bios_keyboard_buffer_refill();

// Module side: takes the key at the head, or nothing when the buffer is empty.
std::optional<BiosKey> bios_keyboard_buffer_take();

// Module side: drops every key (the head catches up with the tail), and the keys waiting on
// the window side when it is called.
void bios_keyboard_buffer_clear();

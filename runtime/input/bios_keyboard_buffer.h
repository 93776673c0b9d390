// The emulated BIOS keyboard buffer in conventional memory: 15 keys as character/scan pairs.
#pragma once

#include <cstdint>
#include <optional>

struct BiosKey {
    uint8_t character; // 0 for an extended key
    uint8_t scan_code;
};

// Start-up, before other threads run: head and tail at the first slot (empty buffer).
void bios_keyboard_buffer_reset();

// Window side: stores a key at the tail. A full buffer drops the new key and returns false.
bool bios_keyboard_buffer_put(BiosKey key);

// Module side: takes the key at the head, or nothing when the buffer is empty.
std::optional<BiosKey> bios_keyboard_buffer_take();

// Module side: drops every key (the head catches up with the tail).
void bios_keyboard_buffer_clear();

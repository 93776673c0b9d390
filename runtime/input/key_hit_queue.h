// The key-hit queue: every press and release, in order, for the module to read.
#pragma once

#include "runtime/input/key_codes.h"

#include <cstdint>
#include <optional>

// An entry: the code (negated for a release) and whether the key is on the numeric keypad.
struct KeyHit {
    KeyCode code;
    bool keypad;
};

// Window side: appends a hit. When the queue is full the oldest entry is dropped.
void key_hit_queue_push(KeyHit hit);

// Module side: takes the oldest entry, or nothing when the queue is empty.
std::optional<KeyHit> key_hit_queue_take();

// Module side: drops every entry (the read index catches up with the write index).
void key_hit_queue_clear();

inline constexpr uint32_t key_hit_queue_slots = 8192;

// The six row tables the runtime creates at start-up, and the mouse queues kept in the first.
#pragma once

#include "runtime/core/handle_table.h"

#include <cstdint>

// One mouse message: where the pointer was, which buttons were down, how far the wheel turned.
struct MouseEvent {
    int32_t x = 0;
    int32_t y = 0;
    int32_t buttons = 0; // bit 0 left, bit 1 right, bit 2 middle
    int32_t wheel_steps = 0;
};

// A row of mouse_queue_table: room for capacity + 1 events.
struct MouseQueue {
    int64_t capacity;
    MouseEvent* events;
};

inline constexpr int64_t first_mouse_queue_capacity = 65535;

// Created by create_runtime_tables, in this order; only the hardware-image list has locks.
inline HandleTable* mouse_queue_table = nullptr;
inline HandleTable* special_handle_table = nullptr;
inline HandleTable* stream_table = nullptr;
inline HandleTable* connection_table = nullptr;
inline HandleTable* hardware_image_table = nullptr;
inline HandleTable* hardware_image_command_table = nullptr;

// The queue window mouse events are added to, and the one mouse reads use when none is named.
inline int64_t window_mouse_queue = 0;
inline int64_t default_mouse_queue = 0;

// Creates the six tables and the first mouse queue. Raises error 257
// (fatal) when memory for them cannot be had.
void create_runtime_tables();

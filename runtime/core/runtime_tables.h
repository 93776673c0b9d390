// The six row tables the runtime creates at start-up, and the mouse queues kept in the first.
#pragma once

#include "runtime/core/handle_table.h"

#include <atomic>
#include <cstdint>

// One mouse message as the window reported it. Buttons are numbered from 1 (the window
// system's number + 1): 1 left, 2 middle, 3 right, 4 and 5 the wheel's steps up and down.
enum class MouseAction : int32_t { motion = 0, press = 1, release = 2, relative_motion = 3 };
struct MouseEvent {
    int32_t x = 0; // window position in pixels; for relative motion, the distance moved
    int32_t y = 0;
    int32_t buttons = 0; // buttons down after the event: bit n - 1 for button n
    int32_t button = 0;  // the button pressed or released; 0 for motion
    MouseAction action = MouseAction::motion;
};

// A row of mouse_queue_table: a ring of capacity + 1 events, one always left free. Both
// counts only grow; an event's place is its count modulo capacity + 1. The window thread
// appends (publishing appended with release), the mouse reader takes (publishing taken
// with release). A full queue drops new events.
struct MouseQueue {
    int64_t capacity;
    MouseEvent* events;
    std::atomic<int64_t> appended{0};
    std::atomic<int64_t> taken{0};
};

inline constexpr int64_t first_mouse_queue_capacity = 65535;

// The runtime's row tables and its mouse queues. Written once by create_runtime_tables at
// start-up, before the other threads start; read afterwards by the module, display and window
// threads (the rows themselves guard what they share).
struct RuntimeTables {
    // Created in this order; only the hardware-image list has locks.
    HandleTable* mouse_queues = nullptr;
    HandleTable* special_handles = nullptr;
    HandleTable* streams = nullptr;
    HandleTable* connections = nullptr;
    HandleTable* hardware_images = nullptr;
    HandleTable* hardware_image_commands = nullptr;
    // The queue window mouse events are added to, and the one mouse reads use when none is
    // named.
    int64_t window_mouse_queue = 0;
    int64_t default_mouse_queue = 0;
};
inline RuntimeTables runtime_tables;

// Creates the six tables and the first mouse queue. Raises error 257
// (fatal) when memory for them cannot be had.
void create_runtime_tables();

// The key pipeline: every key press and release in the window passes through here.
#pragma once

#include "runtime/input/key_codes.h"

#include <atomic>
#include <cstdint>

// A key was pressed. Runs on the window side: the window thread's keyboard callbacks and
// hooks, and start-up before the other threads exist. Keeps the held-key set, acts on the
// runtime's own keys (break, close, Pause, full screen), fires key traps and soft keys, and
// feeds the key-hit queue, the BIOS keyboard buffer and the keyboard port.
void key_down(KeyCode code);

// A key was released. Window side, like key_down.
void key_up(KeyCode code);

// Set by every key press (also by the module when a timer handler ran); the module clears it
// before a timed wait and polls it.
inline std::atomic<int32_t> key_seen{0};

// The system keyboard's state on X11: lock states, held modifiers, and lock-key presses.
#pragma once

#include <optional>

namespace platform {

enum class LockKey { caps_lock, num_lock, scroll_lock };

struct LockStates {
    bool caps_lock = false;
    bool num_lock = false;
    bool scroll_lock = false;
};

// The lock states and the keys held down, as the system sees them now.
struct KeyboardState {
    LockStates locks;
    bool scroll_lock_key = false;
    bool left_shift = false;
    bool right_shift = false;
    bool left_ctrl = false;
    bool right_ctrl = false;
    bool left_alt = false;
    bool right_alt = false;
};

// The functions behind the calls below; tests replace them so they run without X.
struct KeyboardStateFunctions {
    KeyboardState (*read_keyboard_state)();
    LockStates (*read_lock_states)();
    void (*press_lock_key)(LockKey key); // a press and a release, as if typed
};

// May be called from any thread. With no X display everything reads as off and presses do
// nothing.
KeyboardState read_keyboard_state();
LockStates read_lock_states();
void press_lock_key(LockKey key);

// The thread that waits for X events follows the lock states by the server's indicator events
// instead of asking for them. Both work on the calling thread's own connection, outside the
// table above: tests that replace the table have no X server to watch.
// The descriptor to wait on for lock-state changes, -1 without X or XKB. The first call on a
// thread asks the server for the indicator events.
int watch_lock_states();
// After watch_lock_states: the lock states the events that arrived since the last call left
// (the states now, on the first call), or nothing when no event changed them. Takes every
// event waiting on the connection, so a wait on the descriptor sleeps until the next one.
std::optional<LockStates> take_lock_state_changes();

// Replaces the functions (the table must outlive its use); returns the table it replaced.
const KeyboardStateFunctions* set_keyboard_state_functions(const KeyboardStateFunctions* table);

// The real functions: each thread talks to the X server on a connection of its own.
const KeyboardStateFunctions& x11_keyboard_state_functions();

} // namespace platform

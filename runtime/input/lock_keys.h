// Lock keys: setting them on the system, and bringing the pipeline in line with the system.
#pragma once

#include "platform/keyboard_state.h"

#include <cstdint>

// Module side: action 1 turns the lock on, 2 turns it off, any other value toggles it. When
// the system's state differs from the wish (always, for a toggle), the system's lock key is
// pressed and released; the pipeline follows once the new state is reported and applied.
void set_lock_key(platform::LockKey lock, int32_t action);

// Window side (the window or terminal thread), when the system's lock states change: hands
// them to the pipeline's update below.
void report_system_lock_states(platform::LockStates states);

// Window side, as it wakes: brings the pipeline in line with the last reported
// states. Scroll Lock's on state is held or dropped directly; Caps Lock and Num Lock that
// differ from their held state go through key_up or key_down, so the change also reaches
// the key stores. Nothing happens before the first report.
void apply_reported_lock_states();

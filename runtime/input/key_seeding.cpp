// Seeding the held-key set and status bytes from the system keyboard at start-up.
#include "runtime/input/key_seeding.h"

#include "platform/keyboard_state.h"
#include "runtime/input/held_keys.h"
#include "runtime/input/key_hit_queue.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/keyboard_flags.h"

void seed_key_pipeline_from_keyboard() {
    const platform::KeyboardState state = platform::read_keyboard_state();
    // The locks go first: Num Lock reported while Ctrl is already held would be taken for the
    // Pause key, and the program would start paused. The Scroll Lock key goes before Ctrl, or
    // it would be taken for a break key.
    const struct {
        bool down;
        KeyCode code;
    } keys[] = {
        {state.locks.caps_lock, key_code::caps_lock},
        {state.locks.num_lock, key_code::num_lock},
        {state.scroll_lock_key, key_code::scroll_lock_key},
        {state.left_shift, key_code::left_shift},
        {state.right_shift, key_code::right_shift},
        {state.left_ctrl, key_code::left_ctrl},
        {state.right_ctrl, key_code::right_ctrl},
        {state.left_alt, key_code::left_alt},
        {state.right_alt, key_code::right_alt},
    };
    for (const auto& key : keys) {
        if (key.down) key_down(key.code);
    }
    // Set last: a held Scroll Lock key toggles the state as it goes down, and the system's
    // word is the one to keep.
    if (state.locks.scroll_lock) {
        hold_key(key_code::scroll_lock_on);
    } else {
        unhold_key(key_code::scroll_lock_on);
    }
    refresh_keyboard_flags();
    key_hit_queue_clear();
}

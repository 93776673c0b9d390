// Lock keys between the system and the key pipeline.
#include "runtime/input/lock_keys.h"

#include "runtime/input/held_keys.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/keyboard_flags.h"

#include <atomic>

namespace {

// The reported states wait in this word until the window side applies them: every key store
// has the window side as its one writer. Bits: 1 reported, 2 Caps Lock on, 4 Num Lock on, 8 Scroll
// Lock on.
constexpr uint32_t reported_bit = 1;
constexpr uint32_t caps_lock_bit = 2;
constexpr uint32_t num_lock_bit = 4;
constexpr uint32_t scroll_lock_bit = 8;
std::atomic<uint32_t> reported_lock_states{0};

bool is_on(platform::LockStates states, platform::LockKey lock) {
    switch (lock) {
    case platform::LockKey::caps_lock:
        return states.caps_lock;
    case platform::LockKey::num_lock:
        return states.num_lock;
    case platform::LockKey::scroll_lock:
        return states.scroll_lock;
    }
    return false;
}

void follow_lock(KeyCode held_while_on, bool on) {
    if ((key_is_held(held_while_on) != 0) == on) return;
    if (on) {
        key_down(held_while_on);
    } else {
        key_up(held_while_on);
    }
    refresh_keyboard_flags();
}

} // namespace

void set_lock_key(platform::LockKey lock, int32_t action) {
    const bool on = is_on(platform::read_lock_states(), lock);
    if ((action == 1 && on) || (action == 2 && !on)) return;
    platform::press_lock_key(lock);
}

void report_system_lock_states(platform::LockStates states) {
    const uint32_t reported = reported_bit | (states.caps_lock ? caps_lock_bit : 0) |
                              (states.num_lock ? num_lock_bit : 0) |
                              (states.scroll_lock ? scroll_lock_bit : 0);
    // The reporter is the window side itself, which applies the states before it next sleeps.
    reported_lock_states.store(reported);
}

void apply_reported_lock_states() {
    const uint32_t states = reported_lock_states.load();
    if ((states & reported_bit) == 0) return;
    const bool scroll_lock_on = (states & scroll_lock_bit) != 0;
    if ((key_is_held(key_code::scroll_lock_on) != 0) != scroll_lock_on) {
        if (scroll_lock_on) {
            hold_key(key_code::scroll_lock_on);
        } else {
            unhold_key(key_code::scroll_lock_on);
        }
        refresh_keyboard_flags();
    }
    follow_lock(key_code::caps_lock, (states & caps_lock_bit) != 0);
    follow_lock(key_code::num_lock, (states & num_lock_bit) != 0);
}

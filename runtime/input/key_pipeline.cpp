// key_down and key_up: the runtime's own keys, key traps, and the three key stores.
#include "runtime/input/key_pipeline.h"

#include "platform/invariant_check.h"
#include "runtime/core/control.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/fullscreen_key.h"
#include "runtime/input/held_keys.h"
#include "runtime/input/key_hit_queue.h"
#include "runtime/input/key_traps.h"
#include "runtime/input/keyboard_flags.h"
#include "runtime/input/keyboard_table.h"
#include "runtime/input/port60_buffer.h"
#include "runtime/input/trapped_keys.h"
#include "runtime/values/string_desc.h"

#include <optional>

namespace {

namespace kc = key_code;

// Keys that sit outside the typing block on an enhanced keyboard (the BIOS's extended keys).
constexpr KeyCode extended_keys[] = {kc::left,         kc::up,           kc::right,  kc::down,
                                     kc::keypad_slash, kc::keypad_enter, kc::insert, kc::home,
                                     kc::page_up,      kc::delete_key,   kc::end,    kc::page_down,
                                     kc::right_ctrl,   kc::right_alt};

// A modifier or lock key: its scan code and the trap flag it stands for.
struct ModifierKey {
    KeyCode code;
    uint8_t scan_code;
    uint8_t own_mask;
};
constexpr ModifierKey modifier_keys[] = {
    {kc::left_shift, 42, 3}, {kc::right_shift, 54, 3}, {kc::left_alt, 56, 8},
    {kc::right_alt, 56, 8},  {kc::left_ctrl, 29, 4},   {kc::right_ctrl, 29, 4},
    {kc::num_lock, 69, 32},  {kc::caps_lock, 58, 64},
};
constexpr uint8_t scroll_lock_scan_code = 70;

// Set while a soft key's text is fed back through key_down and key_up (window side only).
bool soft_key_replay = false;

bool is_keypad_key(KeyCode code) {
    return code >= kc::keypad_first && code <= kc::keypad_last;
}
bool is_keypad_cursor_key(KeyCode code) {
    return code >= kc::keypad_cursor_first && code <= kc::keypad_cursor_last;
}
bool is_extended_code(KeyCode code) {
    return code >= 256 && code <= 0xFFFF;
}

const ModifierKey* modifier_key(KeyCode code) {
    for (const auto& key : modifier_keys) {
        if (key.code == code) return &key;
    }
    return nullptr;
}

bool shift_held() {
    return key_is_held(kc::left_shift) || key_is_held(kc::right_shift);
}
bool ctrl_held() {
    return key_is_held(kc::left_ctrl) || key_is_held(kc::right_ctrl);
}
bool alt_held() {
    return key_is_held(kc::left_alt) || key_is_held(kc::right_alt);
}

std::optional<std::size_t> row_in_table(KeyCode code) {
    if (code >= 0 && code <= 255) return static_cast<std::size_t>(code);
    if (is_extended_code(code))
        return keyboard_extended_rows + static_cast<std::size_t>(code / 256);
    if (is_keypad_key(code)) return keyboard_keypad_rows + (code - kc::keypad_first);
    if (is_keypad_cursor_key(code)) return keyboard_keypad_rows + (code - kc::keypad_cursor_first);
    return std::nullopt;
}

// The keyboard_table row of a code that has one, else nothing. Every row given is inside the
// table: the character, extended and keypad blocks are laid out to fit it exactly.
std::optional<std::size_t> table_row(KeyCode code) {
    const auto row = row_in_table(code);
    CHECK_INVARIANT(!row || *row < keyboard_table_rows);
    return row;
}

// The row of a code the caller has already found to be a character, keypad or extended code.
std::size_t known_table_row(KeyCode code) {
    const auto row = table_row(code);
    CHECK_INVARIANT(row.has_value());
    return *row;
}

// How the pipeline sees a key once the runtime's own keys are out of the way.
struct KeyIdentity {
    KeyCode queue_code; // what the key-hit queue receives
    bool keypad;        // the key is on the numeric keypad
    uint8_t scan_code;  // for user-defined traps; 0 when the key has none
    bool extended;
    uint8_t own_mask; // the trap_shift_flag the key itself stands for
};

KeyIdentity identify(KeyCode code) {
    KeyIdentity key{code, false, 0, false, 0};
    if (is_keypad_key(code)) {
        key.queue_code = kc::keypad_characters[code - kc::keypad_first];
        key.keypad = true;
    } else if (is_keypad_cursor_key(code)) {
        key.queue_code = kc::keypad_cursor_keys[code - kc::keypad_cursor_first];
        key.keypad = true;
    }
    if (const auto row = table_row(code)) {
        key.scan_code = static_cast<uint8_t>(keyboard_table[*row][keyboard_column::scan_code]);
    } else if (const ModifierKey* modifier = modifier_key(code)) {
        key.scan_code = modifier->scan_code;
        key.own_mask = modifier->own_mask;
    } else if (code == kc::scroll_lock_key) {
        key.scan_code = scroll_lock_scan_code;
    }
    for (KeyCode extended : extended_keys)
        key.extended = key.extended || code == extended;
    return key;
}

// A user-defined key matches when every modifier outside the key's own mask is as the row
// asks: Shift, Ctrl and Alt held exactly when flagged, Num and Caps Lock on when flagged.
bool modifiers_match(uint8_t flags, const KeyIdentity& key) {
    const struct {
        uint8_t mask;
        bool held;
    } exact[] = {{trap_shift_flag::shift, shift_held()},
                 {trap_shift_flag::ctrl, ctrl_held()},
                 {trap_shift_flag::alt, alt_held()}};
    for (const auto& modifier : exact) {
        if ((key.own_mask & modifier.mask) == 0 &&
            ((flags & modifier.mask) != 0) != modifier.held) {
            return false;
        }
    }
    const struct {
        uint8_t mask;
        KeyCode on_state;
    } locks[] = {{trap_shift_flag::num_lock, kc::num_lock},
                 {trap_shift_flag::caps_lock, kc::caps_lock}};
    for (const auto& lock : locks) {
        if ((flags & lock.mask) != 0 && (key.own_mask & lock.mask) == 0 &&
            key_is_held(lock.on_state) == 0) {
            return false;
        }
    }
    return ((flags & trap_shift_flag::extended) != 0) == key.extended;
}

bool trap_active(const KeyTrap& trap) {
    return trap.handler_id.load() != 0 && trap.state.load() != 0;
}

KeyTrap* find_trap(KeyCode code, const KeyIdentity& key) {
    if (key.scan_code != 0) {
        for (KeyTrap& trap : key_traps.rows) {
            if (trap_active(trap) && trap.scan_code.load() == key.scan_code &&
                modifiers_match(trap.shift_flags.load(), key)) {
                return &trap;
            }
        }
    }
    for (KeyTrap& trap : key_traps.rows) {
        if (trap_active(trap) &&
            (trap.key_code.load() == key.queue_code || trap.alt_key_code.load() == code)) {
            return &trap;
        }
    }
    return nullptr;
}

void fire_trap(KeyTrap& trap, KeyCode code) {
    if (trap.state.load() == 1) {
        trap.pending.fetch_add(1);
    } else {
        trap.pending.store(1);
    }
    runtime_control.event_pending.store(1);
    trapped_keys_add(code);
}

// Break keys (Ctrl+Break, Ctrl+Scroll Lock) and the close key (Alt+F4): a close request for a
// program that handles them itself, else the end of the program.
void request_close(int32_t request_bit) {
    if (runtime_control.exit_blocking.load() != 0) {
        runtime_control.close_requests.fetch_or(request_bit);
    } else {
        runtime_control.exit_now.store(1);
    }
    display_wake.notify();
    module_wake.notify();
}

// Pause halts the module at its next statement; the next key press resumes it and is used up.
// Returns true when the key was used up here.
bool pause_or_resume(KeyCode code) {
    if (code == kc::pause || (code == kc::num_lock && ctrl_held())) {
        runtime_control.suspend_requested.fetch_or(1);
        runtime_control.event_pending.store(1);
        return true;
    }
    return (runtime_control.suspend_requested.fetch_and(static_cast<uint8_t>(~1u)) & 1) != 0;
}

std::size_t held_modifier_column() {
    if (alt_held()) return keyboard_column::alt;
    if (ctrl_held()) return keyboard_column::ctrl;
    if (shift_held()) return keyboard_column::shift;
    return keyboard_column::none;
}

// A BIOS keyboard value: 0 none, 256 or more an extended key, else a character.
void store_bios_value(int32_t value, int32_t scan_code) {
    if (value == 0) return;
    if (value >= 256) {
        bios_keyboard_buffer_put({0, static_cast<uint8_t>(value / 256)});
    } else {
        bios_keyboard_buffer_put({static_cast<uint8_t>(value), static_cast<uint8_t>(scan_code)});
    }
}

void store_character(KeyCode character) {
    const KeyboardRow& row = keyboard_table[character];
    const int32_t scan_code = row[keyboard_column::scan_code];
    if (scan_code == 0) {
        bios_keyboard_buffer_put({static_cast<uint8_t>(character), 0});
        return;
    }
    port60_append(static_cast<uint8_t>(scan_code));
    store_bios_value(row[held_modifier_column()], scan_code);
}

// Keypad keys and extended keys with a table row. The keypad digits and point type their
// character with Num Lock (column Keypad, or Keypad+Shift with Shift); Ctrl and Alt still
// come first.
void store_table_key(KeyCode code, std::size_t row_index) {
    const KeyboardRow& row = keyboard_table[row_index];
    const int32_t scan_code = row[keyboard_column::scan_code];
    port60_append(static_cast<uint8_t>(scan_code));
    std::size_t column = held_modifier_column();
    if (code >= kc::keypad_first && code <= kc::keypad_point && !alt_held() && !ctrl_held()) {
        column = shift_held() ? keyboard_column::keypad_shift : keyboard_column::keypad;
    }
    store_bios_value(row[column], scan_code);
}

void store_modifier_or_lock(KeyCode code, bool scroll_lock_key_was_held) {
    if (const ModifierKey* modifier = modifier_key(code)) {
        port60_append(modifier->scan_code);
        refresh_keyboard_flags();
    } else if (code == kc::scroll_lock_key) {
        port60_append(scroll_lock_scan_code);
        if (!scroll_lock_key_was_held && !ctrl_held()) {
            if (key_is_held(kc::scroll_lock_on)) {
                unhold_key(kc::scroll_lock_on);
            } else {
                hold_key(kc::scroll_lock_on);
            }
        }
        refresh_keyboard_flags();
    }
}

void toggle_insert_mode() {
    if (key_is_held(kc::insert_mode_on)) {
        unhold_key(kc::insert_mode_on);
    } else {
        hold_key(kc::insert_mode_on);
    }
    refresh_keyboard_flags();
}

// The BIOS buffer and the keyboard port; code_zero counts as the character 0 here.
void store_key(KeyCode code, bool insert_was_held, bool scroll_lock_key_was_held) {
    if (code == kc::code_zero) code = 0;
    if (code >= 0 && code <= 255) {
        store_character(code);
    } else if (is_keypad_key(code) || is_keypad_cursor_key(code)) {
        store_table_key(code, known_table_row(code));
    } else if (is_extended_code(code)) {
        const std::size_t row = known_table_row(code);
        if (keyboard_table[row][keyboard_column::none] != 0) {
            store_table_key(code, row);
        } else {
            bios_keyboard_buffer_put({0, static_cast<uint8_t>(code / 256)});
        }
        if (code == kc::insert && !insert_was_held && !shift_held() && !ctrl_held() &&
            !alt_held()) {
            toggle_insert_mode();
        }
    } else if (code > 0xFFFF) {
        store_modifier_or_lock(code, scroll_lock_key_was_held);
    }
}

// Returns true when the runtime used the key up itself.
bool handle_runtime_keys(KeyCode code) {
    if (code == kc::ctrl_break ||
        ((code == kc::scroll_lock_key || code == kc::extra_break) && ctrl_held())) {
        request_close(close_request_break);
        return true;
    }
    if (code == kc::f4 && alt_held()) {
        request_close(close_request_window);
        return true;
    }
    if (pause_or_resume(code)) return true;
    return code == kc::enter && alt_held() && press_fullscreen_key();
}

const StringDesc* find_soft_key(KeyCode code, const KeyIdentity& key) {
    for (const KeyTrap& trap : key_traps.rows) {
        const StringDesc* text = trap.soft_key_text.load();
        if (text != nullptr && text->length > 0 &&
            (trap.key_code.load() == key.queue_code || trap.alt_key_code.load() == code)) {
            return text;
        }
    }
    return nullptr;
}

// The soft key's text is typed as if each byte were pressed and released. Soft keys are not
// looked for meanwhile: a text holding its own key would otherwise type itself for ever.
void replay_soft_key(const StringDesc& text) {
    soft_key_replay = true;
    for (int32_t i = 0; i < text.length; ++i) {
        const KeyCode byte = text.text[i];
        key_down(byte);
        key_up(byte);
    }
    soft_key_replay = false;
}

void press(KeyCode code) {
    const bool insert_was_held = key_is_held(kc::insert) != 0;
    const bool scroll_lock_key_was_held = key_is_held(kc::scroll_lock_key) != 0;
    hold_key(code);
    if (handle_runtime_keys(code)) return;

    const KeyIdentity key = identify(code);
    if (!soft_key_replay) {
        if (KeyTrap* trap = find_trap(code, key)) {
            fire_trap(*trap, code);
            return;
        }
        if (const StringDesc* text = find_soft_key(code, key)) {
            trapped_keys_add(code);
            replay_soft_key(*text);
            return;
        }
    }
    key_hit_queue_push({key.queue_code, key.keypad});
    store_key(code, insert_was_held, scroll_lock_key_was_held);
}

// The break code of a released key, if the key has a scan code on the port.
std::optional<uint8_t> break_code(KeyCode code) {
    if (code == kc::code_zero) code = 0;
    if (code >= 0 && code <= 255) {
        const KeyboardRow& row = keyboard_table[code];
        if (row[keyboard_column::none] == 0) return std::nullopt;
        return static_cast<uint8_t>(row[keyboard_column::scan_code] + 128);
    }
    if (const auto row = table_row(code)) {
        if (keyboard_table[*row][keyboard_column::none] == 0) return std::nullopt;
        return static_cast<uint8_t>(keyboard_table[*row][keyboard_column::scan_code] + 128);
    }
    if (const ModifierKey* modifier = modifier_key(code)) return modifier->scan_code + 128;
    if (code == kc::scroll_lock_key) return scroll_lock_scan_code + 128;
    return std::nullopt;
}

} // namespace

void key_down(KeyCode code) {
    if (code == 0) code = kc::code_zero;
    press(code);
    key_seen.store(1);
    module_wake.notify();
}

void key_up(KeyCode code) {
    if (code == 0) code = kc::code_zero;
    unhold_key(code);
    if (trapped_keys_remove(code)) return;
    const KeyIdentity key = identify(code);
    key_hit_queue_push({-key.queue_code, key.keypad});
    if (const auto released = break_code(code)) port60_append(*released);
    if (modifier_key(code) != nullptr || code == kc::scroll_lock_key || code == kc::insert) {
        refresh_keyboard_flags();
    }
}

// The test fixtures' reset of the runtime's shared state.
#include "tests/support/runtime_reset.h"

#include "runtime/core/control.h"
#include "runtime/core/event_check.h"
#include "runtime/display/frame_builder.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/fullscreen_key.h"
#include "runtime/input/held_keys.h"
#include "runtime/input/key_hit_queue.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/key_traps.h"
#include "runtime/input/keyboard_flags.h"
#include "runtime/input/line_input.h"
#include "runtime/input/port60_buffer.h"
#include "runtime/input/trapped_keys.h"

namespace {

// Sets each shared control word back to its start-up value. A pending error left by one test would
// otherwise make the next test's printing show nothing.
void reset_control_words() {
    runtime_control.event_pending = false;
    runtime_control.pending_error = 0;
    runtime_control.stop_requested = false;
    runtime_control.suspend_requested = 0;
    runtime_control.exit_now = false;
    runtime_control.close_requests = 0;
    runtime_control.exit_blocking = false;
    runtime_control.thread_exit_bits = 0;
    runtime_control.display_thread_started = false;
    runtime_control.frame_builder_pause.release();
    runtime_control.auto_display = AutoDisplay::on;
    runtime_control.frame_compare_valid = false;
    runtime_control.blink_mode = BlinkMode::blink;
    runtime_control.console_only = false;
    set_event_checks_suppressed(false);
}

// request goes to -1 and every other full-screen word to 0, and the frame builder is no longer
// forced to draw a full frame.
void reset_fullscreen_words() {
    fullscreen.mode = 0;
    fullscreen.request = -1;
    fullscreen.smooth = 0;
    fullscreen.allowed = 0;
    fullscreen.smooth_rule = 0;
    frame_builder_words.force_full_frame = 0;
}

// Lets go of whatever an earlier test held or trapped, without going through key_up (which
// would queue releases). The sets have no "clear": these are the codes the tests use.
void release_quietly(KeyCode code) {
    unhold_key(code);
    // trapped_keys_remove is called until it reports nothing removed, so a code trapped more than
    // once is gone too.
    while (trapped_keys_remove(code)) {
    }
}

// Sweeps every code from 1 to 255 and every code with a zero low byte from 0x100 to 0xFF00. It
// also sweeps 0x3B00 to 0x3C00, 1000 to 1199, 100000 to 100400, 200000 to 200013 and 5000. A code
// outside these stays held or trapped.
void release_test_keys() {
    for (KeyCode code = 1; code <= 255; ++code)
        release_quietly(code);
    for (KeyCode code = 0x100; code <= 0xFF00; code += 0x100)
        release_quietly(code);
    for (KeyCode code = 0x3B00; code <= 0x3C00; ++code)
        release_quietly(code);
    for (KeyCode code = 1000; code < 1200; ++code)
        release_quietly(code);
    release_quietly(5000);
    for (KeyCode code = 100000; code <= 100400; ++code)
        release_quietly(code);
    for (KeyCode code = 200000; code <= 200013; ++code)
        release_quietly(code);
}

// Zeroes every trap row and the busy word first, then set_default_trap_keys puts the default keys
// back. In the other order the defaults would be wiped.
void reset_key_traps() {
    for (KeyTrap& trap : key_traps.rows) {
        trap.handler_id = 0;
        trap.handler_argument = 0;
        trap.state = 0;
        trap.pending = 0;
        trap.key_code = 0;
        trap.alt_key_code = 0;
        trap.scan_code = 0;
        trap.shift_flags = 0;
        trap.soft_key_text = nullptr;
    }
    key_traps.busy = 0;
    set_default_trap_keys();
}

// Held and trapped keys are let go before the traps are reset and the BIOS buffer, key-hit queue
// and port 0x60 are emptied. key_seen goes back to 0 last.
void reset_key_pipeline() {
    release_test_keys();
    reset_key_traps();
    bios_keyboard_buffer_reset();
    key_hit_queue_clear();
    port60_clear();
    refresh_keyboard_flags();
    key_seen = 0;
}

} // namespace

// Resets the control words first, then the full-screen words, then the line editor's input targets
// (all types 0, all addresses null) and last the key pipeline.
void reset_runtime_for_tests() {
    reset_control_words();
    reset_fullscreen_words();
    input_targets.types.fill(0);
    input_targets.addresses.fill(nullptr);
    reset_key_pipeline();
}

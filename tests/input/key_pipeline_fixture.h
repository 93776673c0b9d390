// A test fixture that gives each test an empty key pipeline and quiet control words.
#pragma once

#include "runtime/core/control.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/fullscreen_key.h"
#include "runtime/input/held_keys.h"
#include "runtime/input/key_hit_queue.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/key_traps.h"
#include "runtime/input/keyboard_flags.h"
#include "runtime/input/port60_buffer.h"
#include "runtime/input/trapped_keys.h"
#include "runtime/values/string_startup.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

class KeyPipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        string_storage_startup(); // once per process: zeroes conventional memory first
        // The control words are set to zero so that a stop, suspend, close or error left by an
        // earlier test does not reach this one.
        runtime_control.exit_now = 0;
        runtime_control.suspend_requested = 0;
        runtime_control.close_requests = 0;
        runtime_control.exit_blocking = 0;
        runtime_control.event_pending = 0;
        runtime_control.pending_error = 0;
        fullscreen_mode = 0;
        fullscreen_request = -1;
        fullscreen_smooth = 0;
        fullscreen_allowed = 0;
        fullscreen_smooth_rule = 0;
        frame_builder_words.force_full_frame = 0;
        // Whatever an earlier test held or trapped (the codes these tests use) is let go,
        // without going through key_up.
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
        // Every trap is emptied before set_default_trap_keys runs, so the default traps are put in
        // after the clearing and not wiped by it.
        for (KeyTrap& trap : key_traps) {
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
        set_default_trap_keys();
        // Runs after the releases above, so each test begins with no queued key in any of the
        // three stores.
        bios_keyboard_buffer_reset();
        key_hit_queue_clear();
        port60_clear();
        refresh_keyboard_flags();
        key_seen = 0;
    }

    // Drops the code from the held keys, then removes it from the trapped keys until
    // trapped_keys_remove reports none left. A code listed more than once is removed every time.
    static void release_quietly(KeyCode code) {
        unhold_key(code);
        while (trapped_keys_remove(code)) {
        }
    }

    // Calls key_down for each code in order and never key_up, so the keys stay held until a test
    // or the next SetUp lets them go.
    static void press(std::initializer_list<KeyCode> codes) {
        for (KeyCode code : codes)
            key_down(code);
    }

    // Empties the three stores while leaving held keys and traps as they are.
    static void empty_stores() {
        bios_keyboard_buffer_clear();
        key_hit_queue_clear();
        port60_clear();
    }

    // Takes hits until the queue reports none, leaving it empty. The helpers below drain their
    // stores the same way.
    static std::vector<KeyHit> all_key_hits() {
        std::vector<KeyHit> hits;
        while (const auto hit = key_hit_queue_take())
            hits.push_back(*hit);
        return hits;
    }

    static std::vector<KeyCode> all_key_hit_codes() {
        std::vector<KeyCode> codes;
        for (const KeyHit& hit : all_key_hits())
            codes.push_back(hit.code);
        return codes;
    }

    // Each BIOS entry becomes a (character, scan code) pair.
    static std::vector<std::pair<int, int>> all_bios_keys() {
        std::vector<std::pair<int, int>> keys;
        while (const auto key = bios_keyboard_buffer_take()) {
            keys.emplace_back(key->character, key->scan_code);
        }
        return keys;
    }

    // Reads until port60_waiting reports zero, so the port buffer is empty afterwards.
    static std::vector<int> all_port_bytes() {
        std::vector<int> bytes;
        while (port60_waiting() != 0)
            bytes.push_back(port60_read());
        return bytes;
    }
};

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
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

class KeyPipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        string_storage_startup(); // once per process: zeroes conventional memory first
        reset_runtime_for_tests();
    }

    static void press(std::initializer_list<KeyCode> codes) {
        for (KeyCode code : codes)
            key_down(code);
    }

    static void empty_stores() {
        bios_keyboard_buffer_clear();
        key_hit_queue_clear();
        port60_clear();
    }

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

    static std::vector<std::pair<int, int>> all_bios_keys() {
        std::vector<std::pair<int, int>> keys;
        while (const auto key = bios_keyboard_buffer_take()) {
            keys.emplace_back(key->character, key->scan_code);
        }
        return keys;
    }

    static std::vector<int> all_port_bytes() {
        std::vector<int> bytes;
        while (port60_waiting() != 0)
            bytes.push_back(port60_read());
        return bytes;
    }
};

// Test fixture for the line editor: the start-up screen, an empty BIOS keyboard buffer to type
// into, empty target tables and quiet control words.
#pragma once

#include "runtime/core/control.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/line_input.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_desc.h"
#include "tests/screen/startup_screen.h"

#include <gtest/gtest.h>

#include <string_view>

class LineInputTest : public StartupScreen {
  protected:
    void SetUp() override {
        StartupScreen::SetUp(); // which resets the runtime's shared state
    }

    void TearDown() override { StartupScreen::TearDown(); }

    // The calculator's case: one single-precision target.
    static void target_single(float* value) {
        input_targets.types[1] = input_type::single_precision;
        input_targets.addresses[1] = value;
    }

    // Keys as the window thread leaves them: the character with no scan code. The buffer
    // holds 15 keys, which every test stays within.
    static void type(std::string_view keys) {
        for (const char key : keys)
            ASSERT_TRUE(bios_keyboard_buffer_put({static_cast<uint8_t>(key), 0}));
    }

    static void print(std::string_view text) {
        const uint32_t base = temp_list_fill();
        print_string(string_view_len(text.data(), static_cast<uint32_t>(text.size())), false);
        temp_cleanup(base);
    }

    static int valid_image_count() {
        int count = 0;
        for (int32_t index = 0; index < image_table_count(); ++index)
            count += image_record(index)->valid;
        return count;
    }
};

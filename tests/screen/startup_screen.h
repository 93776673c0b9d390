// Test fixture: a fresh runtime screen as start-up leaves it (80 x 25 text, page 0 current).
#pragma once

#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/errors.h"
#include "runtime/display/font_tables.h"
#include "runtime/display/palette_tables.h"
#include "runtime/screen/pages.h"
#include "runtime/values/string_startup.h"
#include "tests/support/page_text.h"
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <cstring>

class StartupScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_runtime_for_tests();
        font_metrics_startup();
        font_glyphs_startup();
        palettes_startup();
        string_storage_startup();
        // The graphics and text areas only: the strings' DataSegment lives lower down.
        std::memset(conventional_memory + graphics_memory_offset, 0,
                    video_memory_offset + video_memory_bytes - graphics_memory_offset);
        screen_pages_init();
        screen_set_mode(0, 0, 0, screen_mode_given);
        set_startup_screen_untouched(true);
    }

    void TearDown() override { reset_runtime_for_tests(); }

    // The pending error number, cleared so that the next call runs.
    static int32_t take_error() {
        const int32_t number = runtime_control.pending_error.exchange(0);
        runtime_control.event_pending = 0;
        return number;
    }

    static ImageRecord& page(int32_t page_number) { return *image_record(page_get(page_number)); }
    static std::vector<std::string> screen_text() { return page_text(write_page()); }
};

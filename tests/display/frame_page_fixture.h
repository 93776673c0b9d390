// Test fixture: the start-up text screen shown by the frame builder, and a stand-in renderer.
#pragma once

#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "tests/screen/startup_screen.h"

#include <atomic>
#include <cstdint>
#include <sstream>
#include <string>

class FramePage : public StartupScreen {
  protected:
    void SetUp() override {
        StartupScreen::SetUp();
        // Buffers stay allocated from test to test; only the states start over.
        for (FrameSlot& slot : frame_ring.frame_slots) {
            slot.state = frame_slot_free;
            slot.order = 0;
        }
        frame_builder_words.frame_counter = 0;
        frame_builder_words.blink_phase = 0;
        frame_builder_words.software_layer_order = 1;
    }

    static ImageRecord& shown_page() { return *display_page_record(); }

    // Writes a cell of the shown page, 1-based like the program sees it. The module thread's
    // writes are mirrored with relaxed atomic stores so threaded tests stay race-free.
    static void put(int row, int column, uint8_t character, uint8_t attribute) {
        uint8_t* cell = text_cell_at(shown_page(), row, column);
        std::atomic_ref<uint16_t>(*reinterpret_cast<uint16_t*>(cell))
            .store(static_cast<uint16_t>(character | attribute << 8), std::memory_order_relaxed);
    }

    static void set_phase(int phase) { frame_builder_words.blink_phase = phase; }

    // Builds a frame; the slot it published, or null when the builder produced none.
    static FrameSlot* build() {
        const int64_t order_before = frame_ring.frame_order_counter.load();
        build_frame();
        for (FrameSlot& slot : frame_ring.frame_slots)
            if (slot.state == frame_slot_ready && slot.order >= order_before) return &slot;
        return nullptr;
    }

    // What the renderer does with a new frame: shows it and frees the one shown before.
    static void show(FrameSlot& slot) {
        for (FrameSlot& other : frame_ring.frame_slots)
            if (other.state == frame_slot_shown) other.state = frame_slot_free;
        slot.state = frame_slot_shown;
    }

    static FrameSlot& build_and_show() {
        FrameSlot* slot = build();
        EXPECT_NE(slot, nullptr);
        show(*slot);
        return *slot;
    }

    static uint32_t pixel(const FrameSlot& slot, int x, int y) {
        return slot.pixels[static_cast<std::size_t>(y) * slot.width + x];
    }
    static void set_pixel(FrameSlot& slot, int x, int y, uint32_t colour) {
        slot.pixels[static_cast<std::size_t>(y) * slot.width + x] = colour;
    }

    static uint32_t text_colour(int index) {
        return palette_tables.working_default_palette_256[index];
    }

    // Empty when the 0-based cell (column, row) of a frame in an 8-pixel-wide font shows the
    // glyph rows glyph[0..cell_height) in the given colours; else where it differs.
    static std::string glyph_mismatch(const FrameSlot& slot, int column, int row,
                                      const uint8_t* glyph, int cell_height, uint32_t foreground,
                                      uint32_t background) {
        for (int y = 0; y < cell_height; ++y) {
            for (int x = 0; x < 8; ++x) {
                const uint32_t expected = glyph[y * 8 + x] != 0 ? foreground : background;
                const uint32_t seen = pixel(slot, column * 8 + x, row * cell_height + y);
                if (seen != expected) {
                    std::ostringstream where;
                    where << "glyph pixel (" << x << ", " << y << ") is " << std::hex << seen
                          << ", expected " << expected;
                    return where.str();
                }
            }
        }
        return {};
    }
    static std::string cell_mismatch(const FrameSlot& slot, int column, int row, uint8_t code,
                                     uint32_t foreground, uint32_t background) {
        return glyph_mismatch(slot, column, row,
                              font_tables.working_font8x16_glyphs.data() + code * 128, 16,
                              foreground, background);
    }
};

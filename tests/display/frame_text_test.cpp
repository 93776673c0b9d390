// Text frames: glyphs and colours, blink, cursor shapes, incremental redraw.
#include "tests/display/frame_page_fixture.h"
#include "tests/support/message_box_recorder.h"

#include <gtest/gtest.h>

namespace {

using FrameTextTest = FramePage;

// The marker is written straight into a frame's pixels. It reappears in the next frame only where
// the builder carried that pixel over instead of redrawing the cell.
constexpr uint32_t marker = 0xFF123456;

TEST_F(FrameTextTest, FullFrameDrawsEachGlyphInItsColoursAtItsCell) {
    // The low nibble of the attribute is the foreground and the high nibble is the background. So
    // 0x1E gives colour 14 on colour 1, and 0x4A gives colour 10 on colour 4.
    put(3, 5, 'A', 0x1E);    // yellow on blue
    put(25, 80, 0xDB, 0x4A); // full block, light green on red, in the last cell
    FrameSlot* slot = build();
    ASSERT_NE(slot, nullptr);
    // 80 columns of 8 pixels make 640, and 25 rows of 16 pixels make 400.
    EXPECT_EQ(slot->width, 640);
    EXPECT_EQ(slot->height, 400);
    EXPECT_EQ(frame_builder_words.built_frame_width.load(), 640);
    EXPECT_EQ(frame_builder_words.built_frame_height.load(), 400);
    // put takes 1-based (row, column), while cell_mismatch takes 0-based (column, row). Row 3,
    // column 5 is therefore cell (4, 2).
    EXPECT_EQ(cell_mismatch(*slot, 4, 2, 'A', text_colour(14), text_colour(1)), "");
    EXPECT_EQ(cell_mismatch(*slot, 79, 24, 0xDB, text_colour(10), text_colour(4)), "");
    EXPECT_EQ(cell_mismatch(*slot, 0, 0, ' ', text_colour(7), text_colour(0)), "");
    // The bottom-right pixel lies inside the full-block glyph drawn at cell (79, 24), so it
    // carries that glyph's foreground.
    EXPECT_EQ(pixel(*slot, 639, 399), text_colour(10));
}

TEST_F(FrameTextTest, DoubleWidthFontDrawsEveryGlyphPixelTwice) {
    // With 40 columns, font 17 still fills 640 pixels, so each cell is 16 pixels wide. Column 2
    // (1-based) starts at x = 16.
    screen_request_text_size(40, 25, 17);
    screen_set_mode(0, 0, 0, screen_mode_given);
    ASSERT_EQ(shown_page().font, 17u);
    put(1, 2, 'W', 0x0F);
    FrameSlot* slot = build();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->width, 640);
    const uint8_t* glyph = font_tables.working_font8x16_glyphs.data() + 'W' * 128;
    int mismatches = 0;
    // Each output column x reads glyph column x / 2, so x = 5 shows glyph column 2 and every glyph
    // pixel covers two frame pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            mismatches += pixel(*slot, 16 + x, y) !=
                          (glyph[y * 8 + x / 2] != 0 ? text_colour(15) : text_colour(0));
    EXPECT_EQ(mismatches, 0);
}

TEST_F(FrameTextTest, FourteenRowFontDropsTheTopAndBottomGlyphRows) {
    // Font 14 gives cells 14 rows high, and 43 rows make a 602-pixel frame.
    screen_request_text_size(80, 43, 14);
    screen_set_mode(0, 0, 0, screen_mode_given);
    ASSERT_EQ(shown_page().font, 14u);
    put(2, 1, 0xBA, 0x07); // double vertical line
    FrameSlot* slot = build();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->height, 43 * 14);
    // Offsetting the glyph by 8 bytes starts the comparison at glyph row 1. Reading 14 rows then
    // ends at row 14, so rows 0 and 15 of the 16-row glyph are not drawn.
    EXPECT_EQ(glyph_mismatch(*slot, 0, 1,
                             font_tables.working_font8x16_glyphs.data() + 0xBA * 128 + 8, 14,
                             text_colour(7), text_colour(0)),
              "");
}

// Each case gives the colours a cell with attribute bit 7 set must show for one blink mode and
// phase.
struct BlinkCase {
    BlinkMode blink_mode;
    int phase;
    uint32_t foreground;
    uint32_t background;
};

TEST_F(FrameTextTest, AttributeBit7BlinksOnlyInBlinkMode) {
    const BlinkCase cases[] = {
        {BlinkMode::blink, 0, text_colour(15), text_colour(0)},
        // the character vanishes into its background
        {BlinkMode::blink, 1, text_colour(0), text_colour(0)},
        {BlinkMode::bright_background, 0, text_colour(15), text_colour(8)},
        {BlinkMode::bright_background, 1, text_colour(15), text_colour(8)},
    };
    // 0x8F is bit 7 plus foreground 15 on background 0. In blink mode phase 1, the foreground
    // takes the background colour. In bright_background mode, bit 7 lifts the background from 0 to
    // 8 in both phases.
    put(10, 10, 'B', 0x8F);
    for (const BlinkCase& c : cases) {
        runtime_control.blink_mode = c.blink_mode;
        // Clearing frame_compare_valid before each build gives every case a whole frame, so a
        // change of blink mode alone cannot be missed.
        runtime_control.frame_compare_valid = 0;
        set_phase(c.phase);
        FrameSlot& slot = build_and_show();
        EXPECT_EQ(cell_mismatch(slot, 9, 9, 'B', c.foreground, c.background), "")
            << "blink mode " << static_cast<int>(c.blink_mode) << " phase " << c.phase;
    }
}

// start and end are the page's cursor scan-line values. first_row and last_row are the rows inside
// the 16-, 14- or 8-row cell that must end up in the cursor colour.
struct CursorCase {
    int columns;
    int rows;
    int font;
    uint8_t start;
    uint8_t end;
    int first_row; // rows expected in the cursor colour, inclusive; first > last for none
    int last_row;
};

TEST_F(FrameTextTest, CursorShapeCoversTheRowsOfItsScanLines) {
    const CursorCase cases[] = {
        {80, 25, 16, 6, 7, 13, 14}, {80, 50, 8, 0, 7, 0, 7},      {80, 25, 16, 0, 0, 0, 0},
        {80, 25, 16, 5, 0, 1, 0},   {80, 25, 16, 9, 3, 3, 15},    {80, 25, 16, 2, 2, 2, 2},
        {80, 25, 16, 4, 4, 14, 14}, {80, 50, 8, 4, 4, 7, 7},      {80, 25, 16, 3, 5, 12, 14},
        {80, 25, 16, 3, 9, 8, 15},  {80, 50, 8, 3, 9, 4, 7},      {80, 25, 16, 1, 3, 1, 3},
        {80, 25, 16, 0, 12, 0, 15}, {80, 25, 16, 2, 3, 2, 3},     {80, 25, 16, 2, 4, 12, 14},
        {80, 25, 16, 2, 13, 2, 15}, {80, 25, 16, 31, 16, 16, 15}, {80, 43, 14, 6, 7, 12, 13},
    };
    for (const CursorCase& c : cases) {
        screen_request_text_size(c.columns, c.rows, c.font);
        screen_set_mode(0, 0, 0, screen_mode_given);
        ImageRecord& page = shown_page();
        page.cursor_visible = 1;
        page.cursor_start = c.start;
        page.cursor_end = c.end;
        // Row 2, column 3 (1-based) is cell (2, 1) 0-based. Its pixels start at x = 16 and y =
        // font, which is where the scan below reads.
        page.cursor_col = 3;
        page.cursor_row = 2;
        put(2, 3, ' ', 0x1E); // the cursor takes the cell's foreground colour
        // Phase 1 draws the cursor. The phase 0 build below must leave the same cell blank.
        set_phase(1);
        runtime_control.frame_compare_valid = 0;
        FrameSlot& slot = build_and_show();
        for (int y = 0; y < c.font; ++y) {
            const bool covered = y >= c.first_row && y <= c.last_row;
            int cursor_pixels = 0;
            for (int x = 0; x < 8; ++x)
                cursor_pixels += pixel(slot, 16 + x, c.font + y) == text_colour(14);
            EXPECT_EQ(cursor_pixels, covered ? 8 : 0)
                << "font " << c.font << " start " << int{c.start} << " end " << int{c.end}
                << " row " << y;
        }
        set_phase(0);
        static constexpr uint8_t blank_glyph[16 * 8]{};
        // The phase 0 build follows a shown frame without clearing frame_compare_valid. The cell
        // must still come back as plain background 1, since the all-zero glyph sets no pixel.
        EXPECT_EQ(glyph_mismatch(build_and_show(), 2, 1, blank_glyph, c.font, text_colour(14),
                                 text_colour(1)),
                  "")
            << "the cursor is hidden in phase 0, font " << c.font;
    }
}

// With column 80 and a newline owed, the cursor is expected at column 1 of the next row: pixel (0,
// 80) in colour 7. The cell at the end of row 5 is expected to stay background.
TEST_F(FrameTextTest, OwedNewlineDrawsTheCursorAtTheStartOfTheNextRow) {
    ImageRecord& page = shown_page();
    page.cursor_visible = 1;
    page.cursor_start = 0;
    page.cursor_end = 15;
    page.cursor_col = 80;
    page.cursor_row = 5;
    page.pending_newline = 2;
    set_phase(1);
    FrameSlot& slot = build_and_show();
    EXPECT_EQ(pixel(slot, 0, 5 * 16), text_colour(7));
    EXPECT_EQ(pixel(slot, 79 * 8, 4 * 16), text_colour(0));

    page.cursor_row = 25; // on the last row the cursor stays where it is
    // A whole frame is built here so that no pixel is carried over from the frame before.
    runtime_control.frame_compare_valid = 0;
    FrameSlot& last_row = build_and_show();
    EXPECT_EQ(pixel(last_row, 79 * 8, 24 * 16), text_colour(7));
    EXPECT_EQ(pixel(last_row, 0, 0), text_colour(0));
}

TEST_F(FrameTextTest, IncrementalFrameRedrawsOnlyChangedCells) {
    FrameSlot& first = build_and_show();
    // Both markers go into the shown frame, which the incremental build compares against and
    // copies from.
    set_pixel(first, 0, 0, marker);            // in cell (0, 0), which stays unchanged
    set_pixel(first, 40 * 8, 12 * 16, marker); // in cell (40, 12), which changes
    // Row 13, column 41 is cell (40, 12), which covers pixel (320, 192), where the second marker
    // sits.
    put(13, 41, 'Z', 0x0C);
    runtime_control.frame_compare_valid = 1;
    FrameSlot* next = build();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, &first);
    EXPECT_EQ(pixel(*next, 0, 0), marker) << "an unchanged cell was redrawn";
    EXPECT_EQ(cell_mismatch(*next, 40, 12, 'Z', text_colour(12), text_colour(0)), "");
}

// Attribute 0x87 makes 'X' blink. The cursor at column 5 sits in cell (4, 0), at x = 32.
TEST_F(FrameTextTest, UnchangedScreenMakesAFrameOnlyWhenThePhaseFlips) {
    put(1, 1, 'X', 0x87); // blinking
    ImageRecord& page = shown_page();
    page.cursor_visible = 1;
    page.cursor_col = 5;
    page.cursor_row = 1;
    FrameSlot& first = build_and_show();
    // With nothing changed and the phase still 0, no frame is published. The slot the builder used
    // must not be left in the building state either.
    EXPECT_EQ(build(), nullptr);
    for (FrameSlot& slot : frame_ring.frame_slots)
        EXPECT_NE(slot.state, frame_slot_building);

    for (int x : {0, 4 * 8, 9 * 8}) // the blinking cell, the cursor cell, a plain cell
        set_pixel(first, x, 0, marker);
    set_phase(1);
    FrameSlot* flipped = build();
    ASSERT_NE(flipped, nullptr);
    // In phase 1, the blinking 'X' is drawn in its background colour 0.
    EXPECT_EQ(cell_mismatch(*flipped, 0, 0, 'X', text_colour(0), text_colour(0)), "");
    EXPECT_NE(pixel(*flipped, 4 * 8, 0), marker) << "the cursor cell was not redrawn";
    // Cell (9, 0) neither blinks nor holds the cursor, so its marker has to survive the phase
    // flip.
    EXPECT_EQ(pixel(*flipped, 9 * 8, 0), marker) << "a plain cell was redrawn";
}

// A hidden cursor looks the same in either phase: with nothing blinking, its turns build no
// frame (the window would draw the same picture twice a second); hiding and showing the cursor
// redraw its cell.
TEST_F(FrameTextTest, HiddenCursorMakesNoFrameWhenThePhaseFlips) {
    ImageRecord& page = shown_page();
    page.cursor_visible = 0;
    page.cursor_start = 0;
    page.cursor_end = 15;
    page.cursor_col = 1;
    page.cursor_row = 1;
    build_and_show();
    // The cursor is hidden and no cell blinks, so the phase flip alone must yield no frame.
    set_phase(1);
    EXPECT_EQ(build(), nullptr) << "a frame for a hidden cursor's blink";

    page.cursor_visible = 1;
    FrameSlot* shown = build();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pixel(*shown, 0, 0), text_colour(7)) << "the cursor did not appear";
    // The frame is marked shown so that the next build compares against a frame where the cursor
    // is visible.
    show(*shown);
    page.cursor_visible = 0;
    FrameSlot* hidden = build();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(pixel(*hidden, 0, 0), text_colour(0)) << "the cursor stayed on screen";
}

TEST_F(FrameTextTest, MovedCursorRedrawsItsOldAndNewCells) {
    ImageRecord& page = shown_page();
    page.cursor_visible = 1;
    page.cursor_start = 0;
    page.cursor_end = 15;
    page.cursor_col = 1;
    page.cursor_row = 1;
    set_phase(1);
    build_and_show();
    page.cursor_col = 2;
    // Only the cursor column changes, so this build is incremental. It must clear cell (0, 0) and
    // draw cell (1, 0), at x = 8.
    FrameSlot* moved = build();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(pixel(*moved, 0, 0), text_colour(0)) << "the old cursor was left behind";
    EXPECT_EQ(pixel(*moved, 8, 0), text_colour(7)) << "the cursor was not drawn where it went";
}

TEST_F(FrameTextTest, PaletteChangeRedrawsTheWholeScreen) {
    FrameSlot& first = build_and_show();
    set_pixel(first, 0, 0, marker);
    // Entry 0 is the background of every blank cell, so both corners of the frame must take the
    // new colour, the marker included.
    std::atomic_ref<uint32_t>(shown_page().palette[0]).store(0xFF000080);
    FrameSlot* next = build();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pixel(*next, 0, 0), 0xFF000080u);
    EXPECT_EQ(pixel(*next, 639, 399), 0xFF000080u);
}

TEST_F(FrameTextTest, IncrementalFrameWithoutAPreviousFrameIsDrawnWhole) {
    // The recorder collects the message boxes the build raises.
    MessageBoxRecorder boxes;
    build_and_show();
    for (FrameSlot& slot : frame_ring.frame_slots)
        slot.state = frame_slot_free; // the renderer dropped every frame
    put(1, 1, 'Q', 0x07);
    FrameSlot* next = build();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "Text Screen Update: Failed to locate previous frame's data for comparison");
    EXPECT_EQ(boxes.boxes()[0].caption, "Alert");
    EXPECT_EQ(cell_mismatch(*next, 0, 0, 'Q', text_colour(7), text_colour(0)), "");
    EXPECT_EQ(cell_mismatch(*next, 79, 24, ' ', text_colour(7), text_colour(0)), "");
}

TEST_F(FrameTextTest, HiddenLayerBuildsNoIncrementalFrame) {
    build_and_show();
    // With software_layer_order at 0, an incremental build publishes nothing despite the changed
    // cell. A whole build, requested by clearing frame_compare_valid, still publishes one.
    frame_builder_words.software_layer_order = 0;
    put(1, 1, 'Q', 0x07);
    EXPECT_EQ(build(), nullptr);
    runtime_control.frame_compare_valid = 0;
    EXPECT_NE(build(), nullptr);
}

} // namespace

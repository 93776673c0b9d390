// Screen control: clear, locate (and the switch to 80 x 50), colours, palette, region, width.
#include "runtime/screen/screen_control.h"
#include "tests/screen/startup_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using ScreenControlTest = StartupScreen;

// Both locate coordinates marked as given.
constexpr uint32_t row_and_column = locate_row_given | locate_column_given;

// Fills every cell of the write page with 'x', so that a clear shows which rows it blanked.
void fill_page_with_x() {
    // Rows and columns are one-based and run up to height and width inclusive; 0x1E is the
    // attribute written with each 'x'.
    ImageRecord& page = write_page();
    for (int row = 1; row <= page.height; ++row)
        for (int column = 1; column <= page.width; ++column)
            put_text_cell(text_cell_at(page, row, column), TextCell{'x', 0x1E});
}

// Maps each row of screen_text() to '.' if it is empty and 'x' otherwise, so rows 5-10 blank on a
// 25-row screen give "xxxx......" followed by fifteen 'x'.
std::string blank_rows_of(const std::vector<std::string>& text) {
    std::string rows;
    for (size_t row = 0; row < text.size(); ++row)
        rows += text[row].empty() ? '.' : 'x';
    return rows;
}

// Going by the expected strings: with no method given, the region rows 5-10 and row 25 are
// blanked; method 0 blanks all 25 rows; method 1 blanks no text row; method 2 blanks only the
// region. Every case homes the cursor to row 5, column 1 and clears pending_newline.
TEST_F(ScreenControlTest, EachClearMethodBlanksItsRowsAndHomesTheCursorToTheRegion) {
    const struct {
        uint32_t given;
        int32_t method;
        const char* blank_rows; // '.' blank, 'x' kept; region is rows 5-10
    } cases[] = {
        {0, 0, "xxxx......xxxxxxxxxxxxxx."},
        {clear_method_given, 0, "........................."},
        {clear_method_given, 1, "xxxxxxxxxxxxxxxxxxxxxxxxx"},
        {clear_method_given, 2, "xxxx......xxxxxxxxxxxxxxx"},
    };
    for (const auto& c : cases) {
        fill_page_with_x();
        text_view_set(5, 10, true);
        write_page().cursor_row = 8;
        write_page().cursor_col = 33;
        write_page().pending_newline = 1;
        screen_clear(c.method, 0, c.given);
        // Prints the flags and method on failure to show which case failed.
        EXPECT_EQ(blank_rows_of(screen_text()), c.blank_rows) << c.given << " " << c.method;
        EXPECT_EQ(write_page().cursor_row, 5);
        EXPECT_EQ(write_page().cursor_col, 1);
        EXPECT_EQ(write_page().pending_newline, 0);
    }
}

// With no region set, a clear blanks every row, and index [1] of the last cell is its attribute
// byte, 0x07.
TEST_F(ScreenControlTest, ClearOnTheStartUpScreenBlanksAll25Rows) {
    fill_page_with_x();
    screen_clear(0, 0, 0);
    EXPECT_EQ(screen_text(), std::vector<std::string>(25));
    EXPECT_EQ(text_cell_at(write_page(), 25, 80)[1], 0x07);
}

// Foreground 20 is 16 + 4: the 16 becomes the blink bit 0x80 and the 4 stays in the low bits,
// while clear colour 9 ends up as background 1 (0x10), giving 0x80 | 0x10 | 4.
TEST_F(ScreenControlTest, AClearColourIsMaskedToTheBackgroundAndTheForegroundKeepsItsBlink) {
    color_set(20, 0, 0, color_foreground_given);
    screen_clear(0, 9, clear_colour_given);
    EXPECT_EQ(text_cell_at(write_page(), 1, 1)[1], 0x80 | 0x10 | 4);
    EXPECT_EQ(write_page().bg_color, 0u) << "the fill colour is not the page's background";

    // Colours below 0 or above 65535 and clear method 3 are refused with an illegal function call.
    for (int32_t colour : {-1, 65536}) {
        screen_clear(0, colour, clear_colour_given);
        EXPECT_EQ(take_error(), error_number::illegal_function_call) << colour;
    }
    screen_clear(3, 0, clear_method_given);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
}

// On a 64 x 32 mode-13 page with an 8-pixel font, text rows 2-3 cover pixel rows 8-23, so method 2
// fills only those; method 0 then fills the whole image and leaves last_x at (64 - 1) / 2 = 31.5.
TEST_F(ScreenControlTest, ClearOnAPixelPageFillsTheViewportOrTheTextRows) {
    const int32_t handle = image_create(64, 32, 13, true);
    set_write_page(handle);
    ImageRecord& image = write_page();
    image_set_font(8, image);
    text_view_set(2, 3, true);
    screen_clear(2, 5, clear_method_given | clear_colour_given);
    EXPECT_EQ(image.pixels[7 * 64], 0) << "row 7 is above the region";
    EXPECT_EQ(image.pixels[8 * 64], 5) << "pixel rows 8-23 are text rows 2-3";
    EXPECT_EQ(image.pixels[23 * 64 + 63], 5);
    EXPECT_EQ(image.pixels[24 * 64], 0);
    screen_clear(0, 6, clear_colour_given);
    EXPECT_EQ(image.pixels[0], 6);
    EXPECT_EQ(image.pixels[64 * 32 - 1], 6);
    EXPECT_EQ(image.graphics.last_x, 31.5f);
}

TEST_F(ScreenControlTest, Row25IsReachableAndRow26SwitchesToEightyByFiftyOnceKeepingTheText) {
    // Row 25, column 80 is the last cell of the start-up screen and needs no switch.
    cursor_locate(25, 80, 0, 0, 0, row_and_column);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(write_page().cursor_row, 25);
    EXPECT_EQ(write_page().height, 25);

    // Each text cell is a character byte followed by an attribute byte, so these six bytes fill
    // three cells.
    std::memcpy(text_cell_at(write_page(), 1, 1), "T\x07o\x07p\x07", 6);
    // The literal is split after "n\x07" because a following 'd' would otherwise be read as a
    // further hex digit of the escape.
    std::memcpy(text_cell_at(write_page(), 25, 1),
                "E\x07n\x07"
                "d\x07",
                6);
    color_set(14, 1, 0, color_foreground_given | color_background_given);
    // While the start-up screen is untouched, locating row 26 switches once to 80 x 50 with font
    // 8, keeping the existing 25 rows, the colours just set and the requested cursor.
    cursor_locate(26, 5, 0, 0, 0, row_and_column);
    EXPECT_EQ(take_error(), 0);
    const ImageRecord& page = write_page();
    EXPECT_EQ(page.width, 80);
    EXPECT_EQ(page.height, 50);
    EXPECT_EQ(page.font, 8u);
    EXPECT_EQ(page.cursor_row, 26);
    EXPECT_EQ(page.cursor_col, 5);
    EXPECT_EQ(page.fg_color, 14u);
    EXPECT_EQ(page.bg_color, 1u);
    EXPECT_FALSE(startup_screen_untouched());
    const auto text = screen_text();
    EXPECT_EQ(text[0], "Top");
    EXPECT_EQ(text[24], "End");
    EXPECT_EQ(text[25], "");

    // After the switch, rows up to 50 are accepted; row 51 fails and leaves the cursor on row 50.
    cursor_locate(50, 0, 0, 0, 0, locate_row_given);
    EXPECT_EQ(take_error(), 0);
    cursor_locate(51, 0, 0, 0, 0, locate_row_given);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
    EXPECT_EQ(write_page().cursor_row, 50);
}

TEST_F(ScreenControlTest, RowsOutsideTheRegionFailWhenNoSwitchIsAllowed) {
    // Refused: rows 0 and 51, column 81 with row 30, row 30 once the start-up screen is touched,
    // and columns 81 and 0. Each leaves a 25-row page and the cursor at 1,1.
    const struct {
        bool untouched;
        int32_t row, column;
        uint32_t given;
    } refused[] = {
        {true, 0, 1, row_and_column},   {true, 51, 1, row_and_column},
        {true, 30, 81, row_and_column}, {false, 30, 1, row_and_column},
        {true, 10, 81, row_and_column}, {true, 10, 0, row_and_column},
    };
    for (const auto& c : refused) {
        set_startup_screen_untouched(c.untouched);
        cursor_locate(c.row, c.column, 0, 0, 0, c.given);
        EXPECT_EQ(take_error(), error_number::illegal_function_call) << c.row << "," << c.column;
        EXPECT_EQ(write_page().height, 25);
        EXPECT_EQ(write_page().cursor_row, 1);
        EXPECT_EQ(write_page().cursor_col, 1);
    }
    // With region 5-10 set, row 4 lies above the region and is refused.
    text_view_set(5, 10, true);
    cursor_locate(4, 0, 0, 0, 0, locate_row_given);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
}

TEST_F(ScreenControlTest, ABareLocateTurnsAParkedCursorIntoOneShownOnTheNextRow) {
    write_page().cursor_col = 80;
    write_page().pending_newline = 1;
    // With nothing given, pending_newline goes from 1 to 2 and the column stays 80; giving a
    // column then clears it.
    cursor_locate(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(write_page().pending_newline, 2);
    EXPECT_EQ(write_page().cursor_col, 80);
    cursor_locate(0, 7, 0, 0, 0, locate_column_given);
    EXPECT_EQ(write_page().pending_newline, 0);
    EXPECT_EQ(write_page().cursor_col, 7);
}

TEST_F(ScreenControlTest, CursorShapeReachesEveryScreenPageAndBadShapesChangeNothing) {
    // The shape given here is copied to all eight screen pages, not only the write page.
    cursor_locate(0, 0, 1, 0, 7,
                  locate_visible_given | locate_first_line_given | locate_last_line_given);
    for (int32_t number = 0; number < 8; ++number) {
        EXPECT_EQ(page(number).cursor_visible, 1) << number;
        EXPECT_EQ(page(number).cursor_start, 0) << number;
        EXPECT_EQ(page(number).cursor_end, 7) << number;
    }
    const struct {
        int32_t visible, first, last;
    } refused[] = {{2, 0, 0}, {-1, 0, 0}, {0, 32, 0}, {0, 0, -1}};
    for (const auto& c : refused) {
        cursor_locate(3, 3, c.visible, c.first, c.last, 31);
        EXPECT_EQ(take_error(), error_number::illegal_function_call);
        EXPECT_EQ(write_page().cursor_row, 1);
        EXPECT_EQ(write_page().cursor_end, 7);
    }
}

TEST_F(ScreenControlTest, TextColoursTakeBlinkingForegroundsAndEightBackgrounds) {
    // Foregrounds 0-31 and backgrounds are accepted in text mode; background 9 is stored as 1, and
    // border 3 raises no error.
    color_set(31, 9, 3, color_foreground_given | color_background_given | color_border_given);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(write_page().fg_color, 31u);
    EXPECT_EQ(write_page().bg_color, 1u);
    for (const auto& [foreground, background] : {std::pair{32, 0}, {-1, 0}, {0, 16}}) {
        color_set(foreground, background, 0, color_foreground_given | color_background_given);
        EXPECT_EQ(take_error(), error_number::illegal_function_call);
        EXPECT_EQ(write_page().fg_color, 31u);
    }
}

TEST_F(ScreenControlTest, PixelModeColoursGoToTheirPaletteEntriesOrColourFields) {
    // Going by the cases: modes 1, 2, 7 and 9 write a colour into palette entry 0, mode 10 writes
    // background 8 into entry 4, and modes 12, 13 and 32 store the background in bg_color.
    const uint32_t* text_colours = palette_tables.working_default_palette_256.data();
    const struct {
        int32_t mode, foreground, background;
        int entry;         // palette entry that must change, -1 none
        uint32_t expected; // its value, or the background field's
    } cases[] = {
        {1, 4, -1, 0, text_colours[4]},
        {2, -1, 12, 0, text_colours[12]},
        {7, -1, 6, 0, text_colours[6]},
        {9, -1, 20, 0, palette_tables.working_ega_palette_64[20]},
        {10, -1, 8, 4, 8},
        {12, -1, 15, -1, 15},
        {13, 200, 255, -1, 255},
        {32, 0x11223344, 0x55667788, -1, 0x55667788},
    };
    for (const auto& c : cases) {
        set_write_page(image_create(16, 16, c.mode, true));
        uint32_t given = 0;
        // Fields marked -1 are left out of the given flags; mode 32 always passes both.
        if (c.foreground >= 0 || c.mode == 32) given |= color_foreground_given;
        if (c.background >= 0 || c.mode == 32) given |= color_background_given;
        color_set(c.foreground, c.background, 0, given);
        ASSERT_EQ(take_error(), 0) << c.mode;
        if (c.entry >= 0)
            EXPECT_EQ(write_page().palette[c.entry], c.expected) << c.mode;
        else
            EXPECT_EQ(write_page().bg_color, c.expected) << c.mode;
        // A border colour is refused on every pixel mode listed.
        color_set(0, 0, 1, color_border_given);
        EXPECT_EQ(take_error(), error_number::illegal_function_call) << c.mode;
    }
    // In mode 1, background 1 sets entries 1 and 3 to default colours 3 and 7, and background 2
    // sets entry 2 to default colour 4.
    set_write_page(image_create(16, 16, 1, true));
    color_set(0, 1, 0, color_background_given);
    EXPECT_EQ(write_page().palette[1], text_colours[3]);
    EXPECT_EQ(write_page().palette[3], text_colours[7]);
    color_set(0, 2, 0, color_background_given);
    EXPECT_EQ(write_page().palette[2], text_colours[4]);

    const struct {
        int32_t mode, foreground, background;
    } refused[] = {{2, 2, 0}, {10, 4, 0}, {10, 0, 9}, {9, 0, 64}, {11, 0, 2}, {13, 256, 0}};
    for (const auto& c : refused) {
        set_write_page(image_create(16, 16, c.mode, true));
        color_set(c.foreground, c.background, 0, color_foreground_given | color_background_given);
        EXPECT_EQ(take_error(), error_number::illegal_function_call) << c.mode;
    }
}

TEST_F(ScreenControlTest, TextPaletteEntriesComeFromTheEgaColoursAndServeEveryPage) {
    // In text mode, colour 20 of the 64-entry table goes into entry 1 of pages 0 and 5 alike;
    // passing false restores the default palette.
    palette_set(1, 20, true);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(page(0).palette[1], palette_tables.working_ega_palette_64[20]);
    EXPECT_EQ(page(5).palette[1], palette_tables.working_ega_palette_64[20]);
    EXPECT_EQ(palette_tables.working_ega_palette_64[20] & 0xFFFFFF, 0xAA5500u);
    palette_set(0, 0, false);
    EXPECT_EQ(page(0).palette[1], palette_tables.working_default_palette_256[1]);
    // Attribute 16, colour 64 and attribute -1 are refused.
    for (const auto& [attribute, colour] : {std::pair{16, 0}, {0, 64}, {-1, 0}}) {
        palette_set(attribute, colour, true);
        EXPECT_EQ(take_error(), error_number::illegal_function_call);
    }
}

TEST_F(ScreenControlTest, PixelPaletteEntriesFollowEachModesRules) {
    const struct {
        int32_t mode, attribute, colour;
        int entry;
        uint32_t expected;
    } cases[] = {
        {13, 200, 0x3F0000, 200, 0x0000FF},
        {13, 1, 0x00203F, 1, 0xFF8200},
        {12, 15, 0x010101, 15, 0x040404},
        {10, 3, 8, 7, 8},
        {7, 2, 14, 2, palette_tables.working_default_palette_256[14]},
        {9, 4, 63, 4, palette_tables.working_ega_palette_64[63]},
    };
    for (const auto& c : cases) {
        set_write_page(image_create(16, 16, c.mode, true));
        palette_set(c.attribute, c.colour, true);
        ASSERT_EQ(take_error(), 0) << c.mode;
        EXPECT_EQ(write_page().palette[c.entry], c.expected) << c.mode;
    }
    const struct {
        int32_t mode, attribute, colour;
    } refused[] = {{13, 0, 0x40}, {13, 256, 0}, {11, 2, 0}, {2, 2, 0}, {10, 4, 0}, {32, 0, 0}};
    for (const auto& c : refused) {
        set_write_page(image_create(16, 16, c.mode, true));
        palette_set(c.attribute, c.colour, true);
        EXPECT_EQ(take_error(), error_number::illegal_function_call) << c.mode;
    }
}

TEST_F(ScreenControlTest, TheTextRegionIsCheckedAndHomesTheCursor) {
    write_page().pending_newline = 1;
    // Passing false resets the region to all 25 rows and clears pending_newline; setting a region
    // homes the cursor to its top row.
    text_view_set(0, 0, false);
    EXPECT_EQ(write_page().view_top, 1);
    EXPECT_EQ(write_page().view_bottom, 25);
    EXPECT_EQ(write_page().pending_newline, 0);
    text_view_set(3, 7, true);
    EXPECT_EQ(write_page().cursor_row, 3);
    EXPECT_EQ(write_page().cursor_col, 1);
    // Regions 0-5, 6-5 and 1-26 are refused and leave 3-7 in place.
    for (const auto& [top, bottom] : {std::pair{0, 5}, {6, 5}, {1, 26}}) {
        text_view_set(top, bottom, true);
        EXPECT_EQ(take_error(), error_number::illegal_function_call);
        EXPECT_EQ(write_page().view_top, 3);
        EXPECT_EQ(write_page().view_bottom, 7);
    }
}

TEST_F(ScreenControlTest, WidthRebuildsOnlyForANewSizeAndAlwaysEndsTheStartUpState) {
    std::memcpy(page(0).pixels, "K\x07", 2);
    // The same 80 x 25 size keeps the text in place, yet still ends the start-up state.
    screen_width(0, 80, 25, width_columns_given | width_rows_given);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(screen_text()[0], "K") << "the same size rebuilds nothing";
    EXPECT_FALSE(startup_screen_untouched());

    // 40 columns rebuilds the page with font 17 and clears the text; 43 rows keeps the 40 columns
    // and uses font 15.
    screen_width(0, 40, 0, width_columns_given);
    EXPECT_EQ(write_page().width, 40);
    EXPECT_EQ(write_page().height, 25);
    EXPECT_EQ(write_page().font, 17u);
    EXPECT_EQ(screen_text()[0], "");

    screen_width(0, 0, 43, width_rows_given);
    EXPECT_EQ(write_page().width, 40);
    EXPECT_EQ(write_page().font, 15u);

    set_startup_screen_untouched(true);
    const struct {
        int32_t device, columns, rows;
        uint32_t given;
    } refused[] = {{0, 0, 0, 0},
                   {0, 0, 25, width_columns_given | width_rows_given},
                   {0, 80, -1, width_columns_given | width_rows_given},
                   {1, 80, 0, width_columns_given},
                   {2, 256, 0, width_columns_given},
                   {2, 80, 25, width_columns_given | width_rows_given}};
    for (const auto& c : refused) {
        screen_width(c.device, c.columns, c.rows, c.given);
        EXPECT_EQ(take_error(), error_number::illegal_function_call)
            << c.device << " " << c.columns;
    }
    EXPECT_FALSE(startup_screen_untouched())
        << "even a failed width change ends the start-up state";
    // Device 2 sets only the printer line width; the screen keeps its 43 rows.
    screen_width(2, 132, 0, width_columns_given);
    EXPECT_EQ(printer_line_width_get(), 132);
    EXPECT_EQ(write_page().height, 43);
}

TEST_F(ScreenControlTest, CursorQueriesReportWhereTheNextCharacterGoes) {
    const struct {
        int16_t row, column;
        uint8_t pending;
        int32_t row_seen, column_seen;
    } cases[] = {{5, 9, 0, 5, 9}, {5, 80, 1, 6, 1}, {24, 80, 1, 24, 1}, {25, 80, 2, 24, 1}};
    for (const auto& c : cases) {
        write_page().cursor_row = c.row;
        write_page().cursor_col = c.column;
        write_page().pending_newline = c.pending;
        EXPECT_EQ(cursor_row_get(), c.row_seen) << c.row;
        EXPECT_EQ(cursor_col_get(), c.column_seen) << c.row;
    }
}

} // namespace

// Text output: printing, control characters, wrap, parking, scrolling and the output helpers.
#include "runtime/screen/text_output.h"

#include "runtime/display/font_tables.h"
#include "runtime/screen/screen_control.h"
#include "runtime/values/string_desc.h"
#include "tests/screen/startup_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

class TextOutputTest : public StartupScreen {
  protected:
    void SetUp() override {
        StartupScreen::SetUp();
        // The tests below that send tab, cursor-movement and line-end codes rely on control
        // characters acting after SetUp; WithControlCharactersOffEveryByteIsAGlyph turns them off
        // with control_chars_set(2).
        control_chars_set(0);
        // The value taken here goes to temp_cleanup in TearDown, so the temporary strings a test
        // makes do not carry into the next test; tab_string and spc_string results are marked
        // temporary.
        temp_base_ = temp_list_fill();
    }
    void TearDown() override {
        temp_cleanup(temp_base_);
        StartupScreen::TearDown();
    }

    // Wraps the bytes in a runtime string without a terminator. With newline true the line ends
    // after the text, and an empty text with newline only ends the line.
    static void print(std::string_view text, bool newline = false) {
        print_string(string_view_len(text.data(), static_cast<uint32_t>(text.size())), newline);
    }
    // Row and column are both given and 1-based. Locating clears a parked cursor's owed line end:
    // the tab cases locate after a row of 80 dots and the tab still acts on that row.
    static void locate(int32_t row, int32_t column) {
        cursor_locate(row, column, 0, 0, 0, locate_row_given | locate_column_given);
    }
    // Rows 1 ... 25 filled with their own number, so that a scroll shows which rows moved.
    static void number_every_row() {
        // No newline is printed, so writing row 25 does not scroll and every row keeps its own
        // label.
        for (int32_t row = 1; row <= 25; ++row) {
            locate(row, 1);
            print("row " + std::to_string(row));
        }
    }
    // The row is 1-based. page_text drops trailing blanks, so an untouched row reads as an empty
    // string.
    static std::string row_text(int32_t row) { return page_text(write_page())[row - 1]; }

    uint32_t temp_base_ = 0;
};

// pending is the owed line end. It is 1 when a character has filled the last column and the cursor
// waits there instead of moving to the next row.
struct CursorAt {
    int32_t row, column;
    uint8_t pending;
};

CursorAt cursor() {
    return {write_page().cursor_row, write_page().cursor_col, write_page().pending_newline};
}

// On failure the listener shows the actual cursor, e.g. cursor at 2,80 pending 1.
MATCHER_P3(IsAt, row, column, pending, "") {
    *result_listener << "cursor at " << arg.row << "," << arg.column << " pending "
                     << int(arg.pending);
    return arg.row == row && arg.column == column && arg.pending == pending;
}

TEST_F(TextOutputTest, TextGoesToTheCursorInTheCurrentColoursAndANewlineEndsTheLine) {
    // Foreground 14 on background 1: the attribute byte holds the background in its high nibble
    // and the foreground in its low one, so 1 * 16 + 14 = 0x1E.
    color_set(14, 1, 0, color_foreground_given | color_background_given);
    locate(3, 5);
    print("Bonjour", true);
    // Columns 1 to 4 were never written, so the row reads with four leading blanks. The seven
    // letters fill columns 5 to 11, which leaves column 12 at start-up's 0x07.
    EXPECT_EQ(row_text(3), "    Bonjour");
    EXPECT_EQ(text_cell_at(write_page(), 3, 5)[1], 0x1E);
    EXPECT_EQ(text_cell_at(write_page(), 3, 12)[1], 0x07) << "past the text the cell is untouched";
    EXPECT_THAT(cursor(), IsAt(4, 1, 0));
}

// Row 1 parks at the top of the scroll region and row 24 at its bottom. In neither case may the
// 80th character scroll; only the next character, which takes the owed newline, may.
TEST_F(TextOutputTest, EightyCharactersParkOnTheLastColumnWithoutScrollingEvenOnTheRegionsLastRow) {
    for (int32_t row : {1, 24}) {
        screen_clear(0, 0, 0);
        number_every_row();
        locate(row, 1);
        print(std::string(80, 'x'));
        EXPECT_THAT(cursor(), IsAt(row, 80, 1));
        EXPECT_EQ(row_text(1), row == 1 ? std::string(80, 'x') : "row 1") << "nothing scrolled";
        // For row 1 the owed newline moves to row 2 without scrolling, and 'y' overwrites the 'r'
        // of row 2's label. For row 24 it scrolls rows 1 to 24 up one.
        print("y");
        if (row == 24) {
            EXPECT_EQ(row_text(1), "row 2") << "the owed newline scrolls now";
            EXPECT_EQ(row_text(24), "y");
        } else {
            EXPECT_EQ(row_text(2), "yow 2") << "the next print starts a new line";
        }
        EXPECT_THAT(cursor(), IsAt(row == 24 ? 24 : 2, 2, 0));
    }
}

// Column 80 takes the 80th 'a' and parks. The 'b' uses the owed newline, lands on row 3, column 1,
// and leaves the cursor at column 2.
TEST_F(TextOutputTest, TheEightyFirstCharacterWrapsToTheNextRow) {
    locate(2, 1);
    print(std::string(80, 'a') + "b");
    EXPECT_EQ(row_text(3), "b");
    EXPECT_THAT(cursor(), IsAt(3, 2, 0));
}

TEST_F(TextOutputTest, AFullLineWithNewlineOrAParkedCursorEndsTheLineExactlyOnce) {
    locate(2, 1);
    // A newline right after the parked 80th character uses the owed line end instead of adding a
    // second one, so the cursor is on row 3, not row 4.
    print(std::string(80, 'a'), true);
    EXPECT_THAT(cursor(), IsAt(3, 1, 0));

    print(std::string(80, 'b'));
    EXPECT_THAT(cursor(), IsAt(3, 80, 1));
    // An empty text with newline from the parked cursor likewise gives one line end only, from row
    // 3 to row 4. Without newline, an empty print moves nothing.
    print("", true);
    EXPECT_THAT(cursor(), IsAt(4, 1, 0));
    print("", false);
    EXPECT_THAT(cursor(), IsAt(4, 1, 0));
}

TEST_F(TextOutputTest, AnEmptyPrintWithoutNewlineKeepsTheOwedLineEnd) {
    locate(2, 1);
    print(std::string(80, 'a'));
    print("");
    EXPECT_THAT(cursor(), IsAt(2, 80, 1));
    // The owed newline is still pending after the empty print, so 'Z' starts row 3 and the 80th
    // 'a' on row 2 survives.
    print("Z");
    EXPECT_EQ(row_text(2), std::string(80, 'a')) << "column 80 is not overwritten";
    EXPECT_EQ(row_text(3), "Z");
    EXPECT_THAT(cursor(), IsAt(3, 2, 0));
}

TEST_F(TextOutputTest, ANewlineOnRow24ScrollsRows1To24AndLeavesRow25Alone) {
    number_every_row();
    // Start-up's scroll region is rows 1 to 24, with row 25 outside it. Foreground 2 on background
    // 4 gives attribute 4 * 16 + 2 = 0x42 for the row that scrolls in.
    color_set(2, 4, 0, color_foreground_given | color_background_given);
    locate(24, 10);
    print("", true);
    const auto text = screen_text();
    EXPECT_EQ(text[0], "row 2");
    EXPECT_EQ(text[22], "row 24");
    EXPECT_EQ(text[23], "");
    EXPECT_EQ(text[24], "row 25");
    EXPECT_EQ(text_cell_at(write_page(), 24, 1)[1], 0x42) << "the new row has the current colours";
    EXPECT_THAT(cursor(), IsAt(24, 1, 0));

    // From row 25, below the region, a newline scrolls the region again and puts the cursor on the
    // region's last row, 24. Row 25 keeps its label.
    locate(25, 1);
    print("", true);
    EXPECT_EQ(row_text(1), "row 3") << "a newline below the region scrolls the region";
    EXPECT_EQ(row_text(25), "row 25");
    EXPECT_THAT(cursor(), IsAt(24, 1, 0));
}

TEST_F(TextOutputTest, WithTheWholePageAsRegionANewlineOnRow25ScrollsAll25Rows) {
    number_every_row();
    // After text_view_set(0, 0, false) no row lies below the region, so a newline on row 25
    // scrolls the whole page and the cursor stays on row 25.
    text_view_set(0, 0, false);
    locate(25, 1);
    print("", true);
    EXPECT_EQ(row_text(1), "row 2");
    EXPECT_EQ(row_text(24), "row 25");
    EXPECT_EQ(row_text(25), "");
    EXPECT_THAT(cursor(), IsAt(25, 1, 0));
}

TEST_F(TextOutputTest, ATabPrintsSpacesThroughTheNextMultipleOfEight) {
    // Tab stops fall after columns 8, 16 and 24. From 8, one space reaches 9; from 9, eight spaces
    // reach 17; from 20, five spaces (columns 20 to 24) reach 25.
    const struct { int32_t from, to; } cases[] = {{1, 9}, {8, 9}, {9, 17}, {20, 25}};
    for (const auto& c : cases) {
        locate(5, 1);
        // Refilling the row with dots each time shows exactly which columns the tab blanked.
        print(std::string(80, '.'));
        locate(5, c.from);
        print("\t");
        EXPECT_EQ(cursor().column, c.to) << c.from;
        EXPECT_EQ(row_text(5), std::string(c.from - 1, '.') + std::string(c.to - c.from, ' ') +
                                   std::string(80 - c.to + 1, '.'))
            << c.from;
    }
    // From column 75 the spaces fill columns 75 to 80, and the cursor is left parked on column 80
    // with the line end owed.
    locate(5, 75);
    print("\t");
    EXPECT_THAT(cursor(), IsAt(5, 80, 1)) << "a tab to the edge parks like a character";
}

TEST_F(TextOutputTest, CursorControlCharactersMoveWithinTheRegion) {
    // The region is rows 3 to 10. Codes 28 and 29 step right and left, wrapping across row ends
    // inside the region but stopping at its corners. 30 and 31 step up and down and stop at the
    // region's top and bottom rows. 11 goes to the region's first row, column 1. 13 and 10 each go
    // to column 1 of the next row.
    text_view_set(3, 10, true);
    const struct {
        int32_t row, column;
        char code;
        int32_t row_after, column_after;
    } cases[] = {
        {5, 5, 28, 5, 6}, {5, 80, 28, 6, 1}, {10, 80, 28, 10, 80}, {10, 79, 28, 10, 80},
        {5, 5, 29, 5, 4}, {5, 1, 29, 4, 80}, {3, 1, 29, 3, 1},     {5, 5, 30, 4, 5},
        {3, 5, 30, 3, 5}, {5, 5, 31, 6, 5},  {10, 5, 31, 10, 5},   {7, 9, 11, 3, 1},
        {7, 9, 13, 8, 1}, {7, 9, 10, 8, 1},
    };
    for (const auto& c : cases) {
        locate(c.row, c.column);
        print(std::string(1, c.code));
        EXPECT_EQ(cursor().row, c.row_after) << int(c.code) << " from " << c.row << "," << c.column;
        EXPECT_EQ(cursor().column, c.column_after)
            << int(c.code) << " from " << c.row << "," << c.column;
    }
    EXPECT_EQ(screen_text(), std::vector<std::string>(25)) << "no control character drew";
}

TEST_F(TextOutputTest, FormFeedClearsTheScreenAndOtherLowCodesAreGlyphs) {
    number_every_row();
    locate(7, 7);
    // The form feed clears all 25 rows and puts the cursor on row 1, column 1. The 'A' and the
    // three low codes after it are drawn there as characters, and the code-page form reads them
    // back as raw bytes.
    print("\x0c"
          "A\x08\x7f\x01");
    const auto text = page_text(write_page(), PageTextForm::code_page);
    EXPECT_EQ(text[0], "A\x08\x7f\x01");
    EXPECT_EQ(text[6], "");
    EXPECT_EQ(text[24], "");
}

TEST_F(TextOutputTest, WithControlCharactersOffEveryByteIsAGlyph) {
    // control_chars_set(2) reads back as -1 and control_chars_set(1) reads back as 0. The
    // fixture's SetUp sets 0 again before each test.
    control_chars_set(2);
    EXPECT_EQ(control_chars_get(), -1);
    // Codes 7, 9, 10, 13 and 28 each take one cell, so the five bytes leave the cursor on column 6
    // of row 1.
    print("\x07\x09\x0a\x0d\x1c");
    EXPECT_EQ(page_text(write_page(), PageTextForm::code_page)[0], "\x07\x09\x0a\x0d\x1c");
    EXPECT_THAT(cursor(), IsAt(1, 6, 0));
    control_chars_set(1);
    EXPECT_EQ(control_chars_get(), 0);
}

TEST_F(TextOutputTest, APendingErrorPrintsNothing) {
    // With an error pending, printing and the tab and spc helpers show nothing and give empty
    // strings. TearDown clears the error through reset_runtime_for_tests.
    runtime_control.pending_error = error_number::overflow;
    print("nothing", true);
    EXPECT_EQ(row_text(1), "");
    EXPECT_THAT(cursor(), IsAt(1, 1, 0));
    EXPECT_EQ(text_of(tab_string(10)), "");
    EXPECT_EQ(text_of(spc_string(10)), "");
}

TEST_F(TextOutputTest, FitCheckStartsANewLineOnlyWhenTheItemWouldCrossTheEdge) {
    // Ten characters fit from column c when c + 10 - 1 <= 80. From 71 they end exactly on column
    // 80 and stay on row 5; from 75 they would end on 84, so a new line starts on row 6.
    const StringDesc* ten = string_view("0123456789");
    const struct {
        int32_t column;
        uint8_t pending;
        int32_t row_after;
    } cases[] = {{75, 0, 6}, {71, 0, 5}, {1, 0, 5}, {80, 1, 5}};
    for (const auto& c : cases) {
        locate(5, c.column);
        // This is set after locate, which clears the owed line end. With one owed at column 80,
        // the check leaves the cursor on row 5.
        write_page().pending_newline = c.pending;
        print_fit_check(ten);
        EXPECT_EQ(cursor().row, c.row_after) << c.column;
    }
}

// Zones begin at columns 1, 15, 29, 43 and 57, fourteen apart. From a zone's first column the
// cursor moves on to the next zone. From 57 onward, where the next zone would start at 71, it goes
// to column 80 instead.
TEST_F(TextOutputTest, PrintZonesStartEveryFourteenColumnsUntilTheLastOne) {
    const struct {
        int32_t from, to;
    } cases[] = {{1, 15}, {2, 15}, {15, 29}, {30, 43}, {44, 57}, {57, 80}, {70, 80}};
    for (const auto& c : cases) {
        locate(8, c.from);
        print_next_zone();
        EXPECT_EQ(cursor().column, c.to) << c.from;
        EXPECT_EQ(cursor().row, 8) << c.from;
    }
    locate(8, 1);
    print(std::string(80, 'z'));
    // After a parked full line the owed newline is taken, and the next zone is column 1 of row 9.
    print_next_zone();
    EXPECT_THAT(cursor(), IsAt(9, 1, 0));
}

TEST_F(TextOutputTest, TabAndSpcStringsReachTheirColumn) {
    // The cases match the argument taken modulo 80: tab(100) aims at column 20, ten spaces from
    // column 10; spc(85) gives five spaces and spc(80) none. A tab target left of the cursor, or
    // at or below 0, gives a carriage return and then spaces from column 1, e.g. tab(5) from
    // column 10 gives one plus four spaces. From column 78, spc(5) gives a carriage return and two
    // spaces.
    const struct {
        int32_t column;
        bool tab;
        int32_t argument;
        std::string expected;
    } cases[] = {
        {10, true, 5, "\r    "}, {10, true, 100, std::string(10, ' ')},
        {10, true, 10, ""},      {10, true, -3, "\r"},
        {3, true, 160, "\r"},    {10, false, 5, std::string(5, ' ')},
        {78, false, 5, "\r  "},  {10, false, 85, std::string(5, ' ')},
        {10, false, -4, ""},     {1, false, 80, ""},
    };
    for (const auto& c : cases) {
        locate(4, c.column);
        const StringDesc* result = c.tab ? tab_string(c.argument) : spc_string(c.argument);
        EXPECT_EQ(text_of(result), c.expected) << (c.tab ? "tab " : "spc ") << c.argument;
        EXPECT_TRUE(result->temporary);
    }
    // Arguments outside -32768 to 32767 raise overflow and give an empty string. take_error clears
    // each error so the following call runs.
    for (int32_t out_of_range : {32768, -32769}) {
        EXPECT_EQ(text_of(tab_string(out_of_range)), "");
        EXPECT_EQ(take_error(), error_number::overflow);
        EXPECT_EQ(text_of(spc_string(out_of_range)), "");
        EXPECT_EQ(take_error(), error_number::overflow);
    }
}

TEST_F(TextOutputTest, AfterAParkedLineTabAndSpcCountFromTheNextLinesStart) {
    locate(4, 1);
    print(std::string(80, 'p'));
    // The parked line's owed newline counts as taken: tab(10) gives nine spaces from the next
    // line's column 1 with no carriage return. Printing them uses the owed line end and reaches
    // row 5, column 10.
    const StringDesc* spaces = tab_string(10);
    EXPECT_EQ(text_of(spaces), std::string(9, ' '));
    print_string(spaces, false);
    EXPECT_THAT(cursor(), IsAt(5, 10, 0));
}

TEST_F(TextOutputTest, OnAPixelPageCharactersAreGlyphsInThePrintMode) {
    // In mode 13 with the 8 x 8 font, text row r, column c starts at pixel x = 8(c - 1), y = 8(r -
    // 1). So row 2, column 3 covers x 16 to 23 and y 8 to 15.
    set_write_page(image_create(64, 32, 13, true)); // 8 columns by 4 rows of the 8 x 8 font
    ImageRecord& image = write_page();
    ASSERT_EQ(image.font, 8u);
    image.fg_color = 12;
    image.bg_color = 3;
    // Filling with 9, a value neither colour uses, tells untouched pixels from written ones.
    std::memset(image.pixels, 9, 64 * 32);
    locate(2, 3);
    print("A");
    const uint8_t* glyph = builtin_glyph(8, 'A')->first_row;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(image.pixels[(8 + y) * 64 + 16 + x], glyph[y * 8 + x] ? 12 : 3)
                << x << "," << y;
    EXPECT_EQ(image.pixels[8 * 64 + 24], 9) << "the next cell is untouched";
    EXPECT_THAT(cursor(), IsAt(2, 4, 0));

    // In print mode 1 the glyph's off pixels keep what was there (9) instead of taking background
    // colour 3.
    image.print_mode = 1;
    locate(3, 1);
    print("A");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(image.pixels[(16 + y) * 64 + x], glyph[y * 8 + x] ? 12 : 9) << x << "," << y;

    // With eight columns per row, nine characters wrap the ninth to row 2, while eight park on
    // column 8 with the line end owed.
    locate(1, 1);
    print("123456789");
    EXPECT_THAT(cursor(), IsAt(2, 2, 0)) << "the ninth character wrapped";
    locate(1, 1);
    print("12345678");
    EXPECT_THAT(cursor(), IsAt(1, 8, 1));
}

TEST_F(TextOutputTest, OnAPixelPageANewlinePastTheRegionScrollsCharacterRowsOfPixels) {
    // 16 x 32 pixels give 2 columns by 4 character rows. Each pixel row y is filled with the byte
    // y, so moved rows can be told apart.
    set_write_page(image_create(16, 32, 13, true)); // 4 text rows, region 1-3
    ImageRecord& image = write_page();
    image.bg_color = 7;
    for (int y = 0; y < 32; ++y)
        std::memset(image.pixels + y * 16, y, 16);
    // A newline on row 3, the region's last, moves each character row up 8 pixel rows. Pixel row 0
    // then holds 8 and row 8 holds 16; pixel rows 16 to 23 take background 7, and rows 24 onward
    // keep their values.
    locate(3, 1);
    print("", true);
    EXPECT_EQ(image.pixels[0], 8) << "character row 2 moved to the top";
    EXPECT_EQ(image.pixels[8 * 16], 16);
    EXPECT_EQ(image.pixels[16 * 16], 7) << "the region's last row is cleared";
    EXPECT_EQ(image.pixels[24 * 16], 24) << "row 4 is outside the region";
    EXPECT_THAT(cursor(), IsAt(3, 1, 0));
}

} // namespace

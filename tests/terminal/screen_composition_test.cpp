// The page fitted to the terminal: padded when larger, cut when smaller, with a note only when
// the cut hides text.
#include "runtime/terminal/screen_composition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

PageSnapshot page_of(int rows, int columns, PageCursor cursor) {
    PageSnapshot page{CellGrid(rows, columns), cursor};
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            page.cells.at(row, column).character = U'a' + static_cast<char32_t>(row);
    return page;
}

// A 25 x 80 page with text from first_row to last_row and first_column to last_column (each
// cell the letter of its row), blank elsewhere.
PageSnapshot page_with_text_within(int first_row, int last_row, int first_column, int last_column,
                                   PageCursor cursor = {}) {
    PageSnapshot page{CellGrid(25, 80), cursor};
    for (int row = first_row; row <= last_row; ++row)
        for (int column = first_column; column <= last_column; ++column)
            page.cells.at(row, column).character = U'a' + static_cast<char32_t>(row);
    return page;
}

// Text in the first text_rows rows and text_columns columns, as the calculator's screen has
// (21 rows, 70 columns).
PageSnapshot page_with_text(int text_rows, int text_columns, PageCursor cursor = {}) {
    return page_with_text_within(0, text_rows - 1, 0, text_columns - 1, cursor);
}

std::string row_text(const CellGrid& cells, int row) {
    std::string text;
    for (int column = 0; column < cells.columns; ++column)
        text += static_cast<char>(cells.at(row, column).character);
    return text;
}

TEST(ScreenComposition, ALargerTerminalShowsThePageAtTheTopLeft) {
    const PageCursor cursor{true, 2, 3, CursorShape::underline};
    const PageSnapshot shown = compose_terminal_screen(page_of(3, 4, cursor), 5, 6);
    EXPECT_EQ(row_text(shown.cells, 0), "aaaa  ");
    EXPECT_EQ(row_text(shown.cells, 2), "cccc  ");
    EXPECT_EQ(row_text(shown.cells, 4), "      ");
    EXPECT_EQ(shown.cursor, cursor);
}

TEST(ScreenComposition, ASmallerTerminalShowsWhatFitsAndSaysSoOnItsLastLine) {
    const PageSnapshot page = page_of(25, 80, {true, 1, 1, CursorShape::block});
    const PageSnapshot shown = compose_terminal_screen(page, 20, 40);
    EXPECT_EQ(row_text(shown.cells, 0), std::string(40, 'a'));
    EXPECT_EQ(row_text(shown.cells, 18), std::string(40, 's'));
    EXPECT_EQ(row_text(shown.cells, 19), "Terminal too small for 80 x 25" + std::string(10, ' '));
    EXPECT_TRUE(shown.cursor.visible);
    // Only the columns are short: the note still takes the last line.
    EXPECT_EQ(row_text(compose_terminal_screen(page, 30, 79).cells, 29).substr(0, 30),
              "Terminal too small for 80 x 25");
}

// Whether the last line is the note, for terminals around the text's own extent.
TEST(ScreenComposition, TheNoteComesOnlyWhenTextOrTheCursorIsHidden) {
    struct Case {
        const char* what;
        PageSnapshot page;
        int rows;
        int columns;
        bool noted;
    };
    const PageCursor cursor_on_row_25{true, 24, 0, CursorShape::underline};
    const Case cases[] = {
        {"80 x 24, the 25th row blank", page_with_text(21, 70), 24, 80, false},
        {"exactly the text's rows and columns", page_with_text(21, 70), 21, 70, false},
        {"one row of text hidden", page_with_text(21, 70), 20, 80, true},
        {"one column of text hidden", page_with_text(21, 70), 25, 69, true},
        {"the note would cover the last row of text", page_with_text(21, 70), 21, 69, true},
        {"80 x 24 with text on the 25th row", page_with_text(25, 1), 24, 80, true},
        {"a visible cursor on the hidden 25th row", page_with_text(21, 70, cursor_on_row_25), 24,
         80, true},
        {"a hidden cursor there", page_with_text(21, 70, {false, 24, 0, CursorShape::underline}),
         24, 80, false},
        {"a blank page on a tiny terminal", page_with_text(0, 0), 2, 3, false},
        {"text on the first and the last row", page_with_text_within(0, 24, 0, 0), 24, 80, true},
        {"text on the first and the last column", page_with_text_within(0, 0, 0, 79), 25, 79, true},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.what);
        const PageSnapshot shown =
            compose_terminal_screen(test_case.page, test_case.rows, test_case.columns);
        const int last = test_case.rows - 1;
        EXPECT_EQ(
            row_text(shown.cells, last).starts_with(too_small_note(25, 80, test_case.columns)),
            test_case.noted)
            << row_text(shown.cells, last);
        // Unless the note takes it, the last line is the page's own row.
        if (!test_case.noted && last < 25) {
            EXPECT_EQ(shown.cells.at(last, 0), test_case.page.cells.at(last, 0));
        }
    }
}

// Text that ends past the terminal but starts after blank rows or columns is shown whole,
// the page moved up or left just far enough, as "Press any key to continue" on the 25th row
// of a screen whose first row is blank is on an 80 x 24 terminal.
TEST(ScreenComposition, TextPastBlankFirstRowsOrColumnsMovesIntoView) {
    const PageCursor cursor{true, 24, 26, CursorShape::underline};
    const PageSnapshot down =
        compose_terminal_screen(page_with_text_within(3, 24, 0, 25, cursor), 24, 80);
    EXPECT_EQ(row_text(down.cells, 23).substr(0, 27), std::string(26, 'y') + " ");
    EXPECT_EQ(row_text(down.cells, 2).substr(0, 1), "d") << "the first row of text";
    EXPECT_EQ(down.cursor, (PageCursor{true, 23, 26, CursorShape::underline}));

    const PageSnapshot across =
        compose_terminal_screen(page_with_text_within(0, 20, 8, 79), 25, 72);
    EXPECT_EQ(row_text(across.cells, 0), std::string(72, 'a'));
    EXPECT_EQ(row_text(across.cells, 24), std::string(72, ' ')) << "no note";

    // Just one row too many: the page stays where it was, with the note.
    const PageSnapshot noted = compose_terminal_screen(page_with_text_within(3, 24, 0, 0), 21, 80);
    EXPECT_EQ(row_text(noted.cells, 0).substr(0, 1), " ");
    EXPECT_EQ(row_text(noted.cells, 20).substr(0, 30), "Terminal too small for 80 x 25");
}

TEST(ScreenComposition, ANoteIsWordedToFitTheWidth) {
    const std::pair<int, std::string> cases[] = {
        {80, "Terminal too small for 80 x 25"},
        {30, "Terminal too small for 80 x 25"},
        {29, "Too small for 80 x 25"},
        {20, "Needs 80 x 25"},
        {12, "80 x 25"},
        {6, "80x25"},
        {3, "80x"},
    };
    for (const auto& [width, note] : cases)
        EXPECT_EQ(too_small_note(25, 80, width), note) << width << " columns";
    // At 20 x 5 the whole note shows on the last line.
    const PageSnapshot shown = compose_terminal_screen(page_with_text(21, 70), 5, 20);
    EXPECT_EQ(row_text(shown.cells, 4), "Needs 80 x 25       ");
    EXPECT_EQ(row_text(shown.cells, 3), std::string(20, 'd'));
}

TEST(ScreenComposition, ACursorOutsideWhatIsShownIsHidden) {
    const PageSnapshot page = page_of(25, 80, {true, 19, 0, CursorShape::underline});
    EXPECT_FALSE(compose_terminal_screen(page, 20, 80).cursor.visible) << "under the note";
    EXPECT_TRUE(compose_terminal_screen(page, 25, 80).cursor.visible);
    const PageSnapshot right = page_of(25, 80, {true, 0, 79, CursorShape::underline});
    EXPECT_FALSE(compose_terminal_screen(right, 25, 79).cursor.visible);
}

} // namespace

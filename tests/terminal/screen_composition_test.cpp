// The page fitted to the terminal: padded when larger, cut with a note when smaller.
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

TEST(ScreenComposition, ACursorOutsideWhatIsShownIsHidden) {
    const PageSnapshot page = page_of(25, 80, {true, 19, 0, CursorShape::underline});
    EXPECT_FALSE(compose_terminal_screen(page, 20, 80).cursor.visible) << "under the note";
    EXPECT_TRUE(compose_terminal_screen(page, 25, 80).cursor.visible);
    const PageSnapshot right = page_of(25, 80, {true, 0, 79, CursorShape::underline});
    EXPECT_FALSE(compose_terminal_screen(right, 25, 79).cursor.visible);
}

} // namespace

// Fitting the page to the terminal, with a note when the terminal is too small.
#include "runtime/terminal/screen_composition.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t note_foreground = 0x000000;
constexpr uint32_t note_background = 0xAAAAAA;

} // namespace

PageSnapshot compose_terminal_screen(const PageSnapshot& page, int rows, int columns) {
    PageSnapshot shown{CellGrid(rows, columns), page.cursor};
    const bool too_small = rows < page.cells.rows || columns < page.cells.columns;
    // The note takes the last line, so the page gets one line fewer.
    const int page_rows = std::min(page.cells.rows, too_small ? rows - 1 : rows);
    const int page_columns = std::min(page.cells.columns, columns);
    for (int row = 0; row < page_rows; ++row)
        for (int column = 0; column < page_columns; ++column)
            shown.cells.at(row, column) = page.cells.at(row, column);
    const PageCursor& cursor = page.cursor;
    if (cursor.row < 0 || cursor.row >= page_rows || cursor.column < 0 ||
        cursor.column >= page_columns)
        shown.cursor.visible = false;
    if (!too_small || rows < 1) return shown;
    const std::string note = "Terminal too small for " + std::to_string(page.cells.columns) +
                             " x " + std::to_string(page.cells.rows);
    for (int column = 0; column < columns; ++column)
        shown.cells.at(rows - 1, column) = {
            column < static_cast<int>(note.size()) ? static_cast<char32_t>(note[column]) : U' ',
            note_foreground, note_background, false};
    return shown;
}

// Fitting the page to the terminal, with a note when the terminal hides some of its text.
#include "runtime/terminal/screen_composition.h"

#include <algorithm>

namespace {

constexpr uint32_t note_foreground = 0x000000;
constexpr uint32_t note_background = 0xAAAAAA;

// Whether a rows x columns window onto the page, from its top left, leaves out some of its
// text or the cursor the program shows.
bool hides_text(const PageSnapshot& page, int rows, int columns) {
    const CellGrid& cells = page.cells;
    for (int row = 0; row < cells.rows; ++row)
        for (int column = 0; column < cells.columns; ++column)
            if ((row >= rows || column >= columns) && cells.at(row, column).character != U' ')
                return true;
    const PageCursor& cursor = page.cursor;
    return cursor.visible && (cursor.row >= rows || cursor.column >= columns) &&
           cursor.row < cells.rows && cursor.column < cells.columns;
}

} // namespace

std::string too_small_note(int page_rows, int page_columns, int width) {
    const std::string size = std::to_string(page_columns) + " x " + std::to_string(page_rows);
    const std::string wordings[] = {"Terminal too small for " + size, "Too small for " + size,
                                    "Needs " + size, size,
                                    std::to_string(page_columns) + "x" + std::to_string(page_rows)};
    for (const std::string& wording : wordings)
        if (static_cast<int>(wording.size()) <= width) return wording;
    return wordings[std::size(wordings) - 1].substr(0,
                                                    static_cast<std::size_t>(std::max(0, width)));
}

PageSnapshot compose_terminal_screen(const PageSnapshot& page, int rows, int columns) {
    PageSnapshot shown{CellGrid(rows, columns), page.cursor};
    // The note takes the last line, so the page then gets one line fewer.
    const bool noted = rows >= 1 && hides_text(page, rows, columns);
    const int page_rows = std::min(page.cells.rows, noted ? rows - 1 : rows);
    const int page_columns = std::min(page.cells.columns, columns);
    for (int row = 0; row < page_rows; ++row)
        for (int column = 0; column < page_columns; ++column)
            shown.cells.at(row, column) = page.cells.at(row, column);
    const PageCursor& cursor = page.cursor;
    if (cursor.row < 0 || cursor.row >= page_rows || cursor.column < 0 ||
        cursor.column >= page_columns)
        shown.cursor.visible = false;
    if (!noted) return shown;
    const std::string note = too_small_note(page.cells.rows, page.cells.columns, columns);
    for (int column = 0; column < columns; ++column)
        shown.cells.at(rows - 1, column) = {
            column < static_cast<int>(note.size()) ? static_cast<char32_t>(note[column]) : U' ',
            note_foreground, note_background, false};
    return shown;
}

// Fitting the page to the terminal, with a note when the terminal hides some of its text.
#include "runtime/terminal/screen_composition.h"

#include <algorithm>
#include <optional>

namespace {

constexpr uint32_t note_foreground = 0x000000;
constexpr uint32_t note_background = 0xAAAAAA;

// Where the page's text lies: the first and last rows and columns that hold a character
// other than a space, or the cursor the program shows.
struct TextExtent {
    int first_row;
    int last_row;
    int first_column;
    int last_column;

    void take(int row, int column) {
        first_row = std::min(first_row, row);
        last_row = std::max(last_row, row);
        first_column = std::min(first_column, column);
        last_column = std::max(last_column, column);
    }
};

std::optional<TextExtent> text_extent(const PageSnapshot& page) {
    const CellGrid& cells = page.cells;
    TextExtent extent{cells.rows, -1, cells.columns, -1};
    for (int row = 0; row < cells.rows; ++row)
        for (int column = 0; column < cells.columns; ++column)
            if (cells.at(row, column).character != U' ') extent.take(row, column);
    const PageCursor& cursor = page.cursor;
    if (cursor.visible && cursor.row >= 0 && cursor.row < cells.rows && cursor.column >= 0 &&
        cursor.column < cells.columns)
        extent.take(cursor.row, cursor.column);
    if (extent.last_row < 0) return std::nullopt;
    return extent;
}

// The first of the `size` rows (or columns) shown, for text from `first` to `last`: 0 when the
// text ends within them, else just far enough on to end with the text if that still shows its
// start (a page whose first row is blank loses that row rather than its last); nothing when
// the text does not fit at all.
std::optional<int> window_start(int first, int last, int size) {
    if (last < size) return 0;
    const int start = last - size + 1;
    if (start <= first) return start;
    return std::nullopt;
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
    int top = 0;
    int left = 0;
    bool noted = false;
    if (const std::optional<TextExtent> text = text_extent(page); text && rows >= 1) {
        const std::optional<int> row_start = window_start(text->first_row, text->last_row, rows);
        const std::optional<int> column_start =
            window_start(text->first_column, text->last_column, columns);
        noted = !row_start || !column_start;
        if (!noted) {
            top = *row_start;
            left = *column_start;
        }
    }
    // The note takes the last line, so the page then gets one line fewer.
    const int page_rows = std::min(page.cells.rows - top, noted ? rows - 1 : rows);
    const int page_columns = std::min(page.cells.columns - left, columns);
    for (int row = 0; row < page_rows; ++row)
        for (int column = 0; column < page_columns; ++column)
            shown.cells.at(row, column) = page.cells.at(top + row, left + column);
    PageCursor& cursor = shown.cursor;
    cursor.row -= top;
    cursor.column -= left;
    if (cursor.row < 0 || cursor.row >= page_rows || cursor.column < 0 ||
        cursor.column >= page_columns)
        cursor.visible = false;
    if (!noted) return shown;
    const std::string note = too_small_note(page.cells.rows, page.cells.columns, columns);
    for (int column = 0; column < columns; ++column)
        shown.cells.at(rows - 1, column) = {
            column < static_cast<int>(note.size()) ? static_cast<char32_t>(note[column]) : U' ',
            note_foreground, note_background, false};
    return shown;
}

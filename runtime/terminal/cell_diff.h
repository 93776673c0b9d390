// The terminal's cells as the writer last left them, and what changed since.
#pragma once

#include <cstdint>
#include <vector>

// One character cell as the terminal shows it: colours as 0xRRGGBB, before they are matched
// to what the terminal can show.
struct TerminalCell {
    char32_t character = U' ';
    uint32_t foreground = 0xAAAAAA;
    uint32_t background = 0x000000;
    bool blink = false;
    bool operator==(const TerminalCell&) const = default;
};

// rows x columns cells, row by row.
struct CellGrid {
    int rows = 0;
    int columns = 0;
    std::vector<TerminalCell> cells;

    CellGrid() = default;
    CellGrid(int row_count, int column_count)
        : rows(row_count), columns(column_count),
          cells(static_cast<std::size_t>(row_count) * column_count) {}
    TerminalCell& at(int row, int column) {
        return cells[static_cast<std::size_t>(row) * columns + column];
    }
    const TerminalCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row) * columns + column];
    }
};

// count cells of one row from column on, all changed.
struct CellRun {
    int row = 0;
    int column = 0;
    int count = 0;
    bool operator==(const CellRun&) const = default;
};

// The runs of cells in `next` that differ from `shown`, row by row, left to right; each run
// as long as possible. Every row whole when the two grids differ in size (after a resize the
// terminal's contents are not known).
std::vector<CellRun> changed_runs(const CellGrid& shown, const CellGrid& next);

// Finding the changed cells, so that only they are written to the terminal.
#include "runtime/terminal/cell_diff.h"

std::vector<CellRun> changed_runs(const CellGrid& shown, const CellGrid& next) {
    std::vector<CellRun> runs;
    const bool same_size = shown.rows == next.rows && shown.columns == next.columns;
    for (int row = 0; row < next.rows; ++row) {
        // When the grids differ in size, each row is one run of the full width; zero-width rows
        // give no run.
        if (!same_size) {
            if (next.columns > 0) runs.push_back({row, 0, next.columns});
            continue;
        }
        int column = 0;
        while (column < next.columns) {
            if (shown.at(row, column) == next.at(row, column)) {
                ++column;
                continue;
            }
            const int first = column;
            // The run grows while cells still differ. For example, shown "abc" and next "axy" give
            // row 0, column 1, count 2.
            while (column < next.columns && !(shown.at(row, column) == next.at(row, column)))
                ++column;
            runs.push_back({row, first, column - first});
        }
    }
    return runs;
}

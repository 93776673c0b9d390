// Only the cells that changed are written: the runs the diff finds.
#include "runtime/terminal/cell_diff.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every grid here is 3 rows of 8 columns unless a case builds another size.
constexpr int rows = 3;
constexpr int columns = 8;

// change edits a copy of a default grid. runs lists the expected runs as {row, first column,
// length}, e.g. {0, 2, 4} for columns 2 to 5 of row 0.
struct DiffCase {
    const char* what;
    std::function<void(CellGrid&)> change;
    std::vector<CellRun> runs;
};

TEST(CellDiff, FindsEachChangedRunRowByRow) {
    const std::vector<DiffCase> cases = {
        {"nothing changed", [](CellGrid&) {}, {}},
        {"one character", [](CellGrid& g) { g.at(1, 3).character = U'x'; }, {{1, 3, 1}}},
        {"a colour only", [](CellGrid& g) { g.at(0, 0).foreground = 0xFFFFFF; }, {{0, 0, 1}}},
        {"blink only", [](CellGrid& g) { g.at(2, 7).blink = true; }, {{2, 7, 1}}},
        {"neighbours make one run",
         [](CellGrid& g) {
             for (int column = 2; column <= 5; ++column)
                 g.at(0, column).character = U'═';
         },
         {{0, 2, 4}}},
        {"a gap makes two runs",
         [](CellGrid& g) {
             g.at(1, 0).character = U'a';
             g.at(1, 2).character = U'b';
         },
         {{1, 0, 1}, {1, 2, 1}}},
        {"runs end at the row's end",
         [](CellGrid& g) {
             // Column 7 of row 0 and column 0 of row 1 follow each other in reading order, yet
             // they give two runs because a run never crosses a row end.
             g.at(0, 7).character = U'a';
             g.at(1, 0).character = U'b';
         },
         {{0, 7, 1}, {1, 0, 1}}},
    };
    for (const DiffCase& test_case : cases) {
        SCOPED_TRACE(test_case.what);
        // Each case compares a fresh default grid with a copy changed by the case, so only the
        // case's edits differ. A character, a foreground colour or the blink flag alone each count
        // as a change.
        const CellGrid shown(rows, columns);
        CellGrid next = shown;
        test_case.change(next);
        EXPECT_EQ(changed_runs(shown, next), test_case.runs);
    }
}

TEST(CellDiff, AGridOfAnotherSizeIsWrittenWhole) {
    const CellGrid next(rows, columns);
    // An empty grid, one a column too wide and one a row too tall all differ in size from next. So
    // every row of next comes back as one run of all 8 columns.
    for (const CellGrid& shown :
         {CellGrid(), CellGrid(rows, columns + 1), CellGrid(rows + 1, columns)}) {
        // The trace tags each size as rows * 100 + columns, e.g. 309 for 3 rows of 9.
        SCOPED_TRACE(shown.rows * 100 + shown.columns);
        EXPECT_EQ(changed_runs(shown, next),
                  (std::vector<CellRun>{{0, 0, columns}, {1, 0, columns}, {2, 0, columns}}));
    }
}

} // namespace

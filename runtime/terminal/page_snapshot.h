// The shown text page read into terminal cells, with its cursor.
#pragma once

#include "runtime/terminal/cell_diff.h"

enum class CursorShape { underline, block };

struct PageCursor {
    bool visible = false;
    int row = 0; // 0-based
    int column = 0;
    CursorShape shape = CursorShape::underline;
    bool operator==(const PageCursor&) const = default;
};

struct PageSnapshot {
    CellGrid cells; // the page's rows x columns
    PageCursor cursor;
};

struct ImageRecord;

// A text page as it stands, read while the module thread may be writing its cells (a cell
// caught mid-update is corrected by the next snapshot). The caller keeps the page's shape from
// changing meanwhile (the display thread, between its builder's pauses).
PageSnapshot snapshot_text_page(ImageRecord& page);

// The shown text page read into terminal cells, with its cursor.
#pragma once

#include "runtime/terminal/cell_diff.h"

#include <optional>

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

// The display page as it stands, read while the module thread may be writing it (a cell
// caught mid-update is corrected by the next snapshot). Nothing when the shown page is a pixel
// page, which a terminal cannot show.
std::optional<PageSnapshot> snapshot_display_page();

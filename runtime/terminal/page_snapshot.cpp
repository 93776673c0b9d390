// Reading the display page's cells, palette and cursor for the terminal.
#include "runtime/terminal/page_snapshot.h"

#include "runtime/core/control.h"
#include "runtime/screen/pages.h"
#include "runtime/terminal/cp437_output.h"

#include <atomic>

namespace {

// The module thread stores these words atomically (see shared_cells.h): read them likewise.
template <typename T>
T load_relaxed(T& word) {
    return std::atomic_ref<T>(word).load(std::memory_order_relaxed);
}

constexpr uint8_t attribute_blink_bit = 0x80;

// The PC's cursor is a block when it covers more than the lower rows of the cell, as a cursor
// shaped with scan lines 0 to 7 does, and an underline for the default two rows.
CursorShape shape_of(uint8_t start, uint8_t end) {
    return end >= start && end - start >= 3 ? CursorShape::block : CursorShape::underline;
}

PageCursor cursor_of(ImageRecord& page) {
    PageCursor cursor{.visible = load_relaxed(page.cursor_visible) != 0,
                      .row = load_relaxed(page.cursor_row) - 1,
                      .column = load_relaxed(page.cursor_col) - 1,
                      .shape =
                          shape_of(load_relaxed(page.cursor_start), load_relaxed(page.cursor_end))};
    // While a newline is owed after a bare locate, the cursor shows at the next row's start.
    if (load_relaxed(page.pending_newline) == 2 && cursor.row != page.height - 1) {
        cursor.column = 0;
        ++cursor.row;
    }
    return cursor;
}

} // namespace

PageSnapshot snapshot_text_page(ImageRecord& page) {
    PageSnapshot snapshot{CellGrid(page.height, page.width), cursor_of(page)};
    const bool blink_mode = runtime_control.blink_mode.load() == BlinkMode::blink;
    uint32_t* palette = page.palette;
    for (int row = 0; row < page.height; ++row) {
        for (int column = 0; column < page.width; ++column) {
            uint8_t* cell = text_cell_at(page, row + 1, column + 1);
            const uint8_t character = load_relaxed(cell[0]);
            const uint8_t attribute = load_relaxed(cell[1]);
            const bool blinks = blink_mode && (attribute & attribute_blink_bit) != 0;
            const uint8_t background = blink_mode ? (attribute >> 4) & 7 : attribute >> 4;
            snapshot.cells.at(row, column) = {
                .character = unicode_of_cp437(character),
                .foreground = load_relaxed(palette[attribute & 0x0F]) & 0xFFFFFF,
                .background = load_relaxed(palette[background]) & 0xFFFFFF,
                .blink = blinks,
            };
        }
    }
    return snapshot;
}

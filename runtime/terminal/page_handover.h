// The shown page handed from the display thread to the terminal thread.
#pragma once

#include "runtime/terminal/page_snapshot.h"

#include <optional>

// What the display thread last saw: a text page's snapshot, or a pixel page (which a terminal
// cannot show).
struct HandedPage {
    bool pixel_page = false;
    PageSnapshot text;
    bool operator==(const HandedPage& other) const {
        return pixel_page == other.pixel_page && text.cells.rows == other.text.cells.rows &&
               text.cells.columns == other.text.cells.columns &&
               text.cells.cells == other.text.cells.cells && text.cursor == other.text.cursor;
    }
};

// Display thread, as the frame builder's display_page_reader: snapshots the page and, when it
// differs from the last one handed over, keeps it for the terminal thread and wakes that thread.
void hand_over_display_page(ImageRecord* page);

// Terminal thread: the page handed over since the last call, if one was.
std::optional<HandedPage> take_handed_page();

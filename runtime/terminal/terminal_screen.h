// Writing cells to the terminal through ncurses: only what changed since the last write.
#pragma once

#include "runtime/terminal/cell_diff.h"
#include "runtime/terminal/colour_choice.h"
#include "runtime/terminal/page_snapshot.h"

#include <optional>

// Terminal thread only, on the current ncurses screen.
class TerminalScreen {
  public:
    // Reads the terminal's colours and cursor capabilities from terminfo.
    TerminalScreen();

    // Brings the terminal in line with `screen` (sized as the terminal): writes the cells that
    // differ from the last call, then places, shapes and shows or hides the cursor. Writes
    // nothing when nothing changed.
    void show(const PageSnapshot& screen);

    // After a resize or anything else that left the terminal's contents unknown: the next
    // show writes every cell.
    void forget();

  private:
    void write_run(const CellGrid& cells, const CellRun& run);
    bool show_cursor(const PageCursor& cursor);

    CellGrid shown_;
    ColourDepth depth_;
    const char* cursor_shape_sequence_; // terminfo's Ss (DECSCUSR), or null
    std::optional<PageCursor> shown_cursor_;
};

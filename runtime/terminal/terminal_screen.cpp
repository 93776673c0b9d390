// The ncurses side of the terminal's output: colour pairs, characters, the cursor.
#include "runtime/terminal/terminal_screen.h"

#include "runtime/terminal/locale_characters.h"

#include <curses.h>
#include <term.h>

namespace {

// DECSCUSR's shapes: blinking block and blinking underline, as the PC's cursor blinks.
constexpr int blinking_block = 1;
constexpr int blinking_underline = 3;

// tigetstr gives null for an absent capability and -1 for a name that is not a string capability.
// Both become null, so callers test one value.
const char* terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

} // namespace

// COLORS holds the terminal's count only after start_color, so this is built after the terminal is
// set up. With no colours, depth_ is none and write_run never allocates pairs.
TerminalScreen::TerminalScreen()
    : depth_(has_colors() ? colour_depth(COLORS, tigetflag("RGB") > 0) : ColourDepth::none),
      cursor_shape_sequence_(terminfo_string("Ss")) {}

// An empty shown_ and no shown cursor make the next show rewrite every cell and resend the cursor
// shape. clearok on curscr makes that refresh clear the terminal instead of trusting ncurses'
// copy.
void TerminalScreen::forget() {
    shown_ = CellGrid();
    shown_cursor_.reset();
    clearok(curscr, TRUE);
}

void TerminalScreen::write_run(const CellGrid& cells, const CellRun& run) {
    for (int column = run.column; column < run.column + run.count; ++column) {
        const TerminalCell& cell = cells.at(run.row, column);
        const TerminalColour foreground = terminal_colour(cell.foreground, depth_, true);
        const TerminalColour background = terminal_colour(cell.background, depth_, false);
        attr_t attributes = A_NORMAL;
        if (foreground.bold) attributes |= A_BOLD;
        if (cell.blink) attributes |= A_BLINK;
        int pair = 0;
        if (depth_ != ColourDepth::none) {
            // alloc_pair returns the same pair for a foreground and background combination it
            // already holds. A negative result, when no pair can be had, falls back to pair 0, the
            // terminal's default colours.
            pair = alloc_pair(foreground.number, background.number);
            if (pair < 0) pair = 0;
        }
        const ShownCharacter shown = shown_character(cell.character);
        if (shown.line_drawing) attributes |= A_ALTCHARSET;
        const wchar_t text[2] = {shown.character, L'\0'};
        cchar_t character;
        // The pair number is passed through the last argument as well, which ncurses reads as an
        // int. This way pair numbers too large for the short argument are kept.
        setcchar(&character, text, attributes, 0, &pair);
        mvadd_wch(run.row, column, &character);
    }
}

// True when the cursor changed. A hidden cursor is left wherever the last write put it.
bool TerminalScreen::show_cursor(const PageCursor& cursor) {
    // An empty shown_cursor_ never equals a cursor, so the first call after construction or forget
    // always reports a change.
    if (shown_cursor_ == cursor) return false;
    leaveok(stdscr, cursor.visible ? FALSE : TRUE);
    return true;
}

void TerminalScreen::show(const PageSnapshot& screen) {
    const std::vector<CellRun> runs = changed_runs(shown_, screen.cells);
    for (const CellRun& run : runs)
        write_run(screen.cells, run);
    shown_ = screen.cells;
    const bool cursor_changed = show_cursor(screen.cursor);
    if (runs.empty() && !cursor_changed) return;
    if (cursor_changed) {
        // A cursor that was hidden gets its shape sent again when shown. For example, a hidden
        // block turning into a visible block resends the sequence.
        const bool shape_changed = !shown_cursor_ || shown_cursor_->shape != screen.cursor.shape ||
                                   !shown_cursor_->visible;
        curs_set(screen.cursor.visible ? 1 : 0);
        // Written before the refresh, so it leaves with the cells in one write.
        if (screen.cursor.visible && shape_changed && cursor_shape_sequence_ != nullptr)
            putp(tiparm(cursor_shape_sequence_, screen.cursor.shape == CursorShape::block
                                                    ? blinking_block
                                                    : blinking_underline));
        shown_cursor_ = screen.cursor;
    }
    // The writes leave ncurses' cursor after the last cell written, so it is moved back before the
    // refresh places the terminal's cursor.
    if (screen.cursor.visible) move(screen.cursor.row, screen.cursor.column);
    refresh();
}

// What the terminal shows: the page cut or padded to the terminal's size.
#pragma once

#include "runtime/terminal/page_snapshot.h"

#include <string>

// The page at the top left of a rows x columns terminal, blank around it. A terminal smaller
// than the page shows what fits, and shows all of the page's text (the cells whose character
// is not blank, and the visible cursor) where it can: an 80 x 24 terminal shows a page whose
// 25th row is blank as it is, and one whose first row is blank from its second row on. Only
// when text stays hidden does the last line carry a note instead of the page's row, in the
// longest wording that fits the width. The cursor is hidden when it falls outside what is
// shown.
PageSnapshot compose_terminal_screen(const PageSnapshot& page, int rows, int columns);

// The note for a page of page_rows x page_columns on a terminal `width` columns wide: the
// longest of its wordings that fits ("Terminal too small for 80 x 25" down to "80x25"), or as
// much of the shortest as fits.
std::string too_small_note(int page_rows, int page_columns, int width);

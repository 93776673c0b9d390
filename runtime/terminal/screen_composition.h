// What the terminal shows: the page cut or padded to the terminal's size.
#pragma once

#include "runtime/terminal/page_snapshot.h"

// The page at the top left of a rows x columns terminal, blank around it. A terminal smaller
// than the page shows what fits, and its last line says so (the page's rows that do not fit
// stay hidden). The cursor is hidden when it falls outside what is shown.
PageSnapshot compose_terminal_screen(const PageSnapshot& page, int rows, int columns);

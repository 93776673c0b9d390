// The module's two ways to end: the end statement, which waits for a key, and immediate exit.
#pragma once

#include "runtime/core/debug_cells.h"

// Shows "Press any key to continue" on the visible page's last row, drains type-ahead, waits
// for a fresh key (or a close request), then lets the display thread shut the process down.
// Module thread only.
[[noreturn]] void end_program();

// Tells the debugger the program ends, then lets the display thread shut the process down at
// once, leaving the screen as it is. Module thread only.
[[noreturn]] void exit_program(VariableTable global_var_table, VariableTable local_var_table);

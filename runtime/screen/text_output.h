// Text output on the write page: printing at the cursor with control characters, wrapping,
// parking on the last column and scrolling, plus the helpers of output statements.
#pragma once

#include "runtime/values/string_desc.h"

#include <cstdint>

// Prints every byte of `text` at the cursor; with `newline`, ends the line (exactly once,
// also when the last character wrapped). A temporary argument is left to the statement's
// clean-up. Does nothing while an error is pending.
void print_string(const StringDesc* text, bool newline);

// Before an item of an output statement: a new line first when `text` would not fit on the
// rest of the current line.
void print_fit_check(const StringDesc* text);

// Spaces up to the next 14-column print zone.
void print_next_zone();

// Cursor to column 1 of the next row, scrolling the text region when it runs past its bottom.
void print_newline();

// Draws one character at the cursor in the current colours; the cursor does not move.
void print_put_char(uint8_t code);

// Temporary strings of spaces (and a carriage return when the line must end first) that move
// the cursor to `column`, or past `count` columns. Error 6 outside -32,768 ... 32,767.
StringDesc* tab_string(int32_t column);
StringDesc* spc_string(int32_t count);

// Mode 2 prints control characters as glyphs; any other mode gives them their actions.
void control_chars_set(int32_t mode);
int32_t control_chars_get(); // -1 while control characters print as glyphs, else 0

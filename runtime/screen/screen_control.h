// Screen control: clearing, cursor position and shape, colours, palette entries, the text
// scrolling region and the text screen's size. All act on the write page.
#pragma once

#include <cstdint>

// Each operation takes its optional arguments with a set of bits saying which were given,
// does nothing while an error is pending, and raises error 5 for a bad argument without
// changing anything.

inline constexpr uint32_t clear_method_given = 1;
inline constexpr uint32_t clear_colour_given = 2;
// Method 0: the whole page; 1: only home the cursor; 2: the scrolling region; none: the
// scrolling region and the page's last row.
void screen_clear(int32_t method, int32_t colour, uint32_t given);

inline constexpr uint32_t locate_row_given = 1;
inline constexpr uint32_t locate_column_given = 2;
inline constexpr uint32_t locate_visible_given = 4;
inline constexpr uint32_t locate_first_line_given = 8;
inline constexpr uint32_t locate_last_line_given = 16;
void cursor_locate(int32_t row, int32_t column, int32_t visible, int32_t first_scan_line,
                   int32_t last_scan_line, uint32_t given);

inline constexpr uint32_t color_foreground_given = 1;
inline constexpr uint32_t color_background_given = 2;
inline constexpr uint32_t color_border_given = 4;
void color_set(int32_t foreground, int32_t background, int32_t border, uint32_t given);

// Without arguments the write page's palette goes back to its mode's default.
void palette_set(int32_t attribute, int32_t colour, bool given);

// Without arguments the region becomes the whole page, last row included.
void text_view_set(int32_t top, int32_t bottom, bool given);

inline constexpr uint32_t width_columns_given = 1;
inline constexpr uint32_t width_rows_given = 2;
inline constexpr int32_t printer_device = 2;
// Device 0 is the screen (rebuilt at the new size, all pages cleared); device 2 the printer.
void screen_width(int32_t device, int32_t columns, int32_t rows, uint32_t given);
int32_t printer_line_width_get(); // columns; 80 until a width call for the printer sets it

// Where the next character will go, 1-based.
int32_t cursor_row_get();
int32_t cursor_col_get();

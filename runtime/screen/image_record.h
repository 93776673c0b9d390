// The image record, the text cell and the graphics state: the layout every page and image uses.
#pragma once

#include "runtime/screen/shared_cells.h"

#include <cstddef>
#include <cstdint>

// A text cell is two bytes: the character code first (low byte), then the attribute (high
// byte). Attribute bits 0-3 are the foreground palette index, bits 4-6 the background index,
// bit 7 blink (or, with blink_mode off, the fourth background bit). Cells are always read and
// written as byte pairs so that any byte storage, video memory included, can hold them.
struct TextCell {
    uint8_t character;
    uint8_t attribute;
};
static_assert(sizeof(TextCell) == 2);

inline constexpr uint8_t blank_character = 32;
inline constexpr uint8_t default_text_attribute = 7; // light grey on black
inline constexpr TextCell blank_text_cell{blank_character, default_text_attribute};

// The attribute of foreground f (0-31, 16-31 blinking) on background b (0-7).
constexpr uint8_t text_attribute(uint32_t foreground, uint32_t background) {
    return static_cast<uint8_t>((foreground & 15) | (background & 7) << 4 | (foreground & 16) << 3);
}

// Graphics state of a pixel image. When the active page changes to a pixel page, everything
// from begin_marker through turtle_scale is copied from the previously active page.
struct GraphicsState {
    uint8_t begin_marker;
    int32_t view_x1, view_y1, view_x2, view_y2;
    int32_t view_offset_x, view_offset_y;
    float last_x, last_y;
    uint8_t coordinate_mode; // 0 plain, 1 viewport, 2 window scaling
    float scale_x, scale_y, offset_x, offset_y;
    float window_x1, window_y1, window_x2, window_y2;
    double turtle_angle;
    double turtle_scale;
    uint8_t end_marker;
};

struct MemoryGuard; // attached by the memory-block services while they hold a view of an image

// Ownership bits of ImageRecord::ownership.
inline constexpr uint32_t owns_palette = 1;
inline constexpr uint32_t is_screen_page = 2;
inline constexpr uint32_t owns_pixels = 4;

// One image or screen page. The fields and their order are the runtime's fixed record layout.
// Text pages hold width x height TextCells row by row; pixel images hold width x height pixels
// of bytes_per_pixel bytes each. Rows and columns in the cursor and region fields are 1-based.
struct ImageRecord {
    MemoryGuard* lock;
    uint64_t lock_id;        // non-zero while lock is attached
    uint8_t valid;           // slot in use
    uint8_t text;            // 1: a page of TextCells
    uint16_t width;          // columns or pixels
    uint16_t height;         // rows or pixels
    uint8_t bytes_per_pixel; // 2 text, 1 indexed, 4 true colour
    uint8_t bits_per_pixel;  // 16 text; 1, 2, 4 or 8 indexed; 32 true colour
    uint32_t mask;           // 2^bits - 1; all ones for 32 bits
    uint16_t mode;           // 0 text; 1, 2, 7-13, 256 indexed; 32 true colour
    uint32_t fg_color;       // palette index, or 0xAARRGGBB on true-colour images
    uint32_t bg_color;
    uint32_t draw_color;
    uint32_t font; // 8, 14, 16 built in; 9, 15, 17 the same doubled in width; else loaded
    int16_t view_top, view_bottom; // text scrolling region, inclusive
    int16_t cursor_col, cursor_row;
    uint8_t cursor_visible;
    uint8_t cursor_start, cursor_end; // scan lines 0-31 of the cursor shape
    uint8_t* pixels;
    uint32_t ownership;      // owns_palette | is_screen_page | owns_pixels
    uint32_t* palette;       // 256 entries 0xAARRGGBB; null on true-colour images
    int32_t transparent;     // -1: none
    uint8_t blend_off;       // true-colour writes replace instead of blending
    uint8_t pending_newline; // 0 none; 1 parked on the last column; 2 as 1 after a bare locate
    uint8_t print_mode;      // text on pixel images: 1 foreground, 2 background, 3 both
    GraphicsState graphics;
};

inline constexpr uint16_t text_mode = 0;
inline constexpr uint16_t true_colour_mode = 32;
inline constexpr uint16_t indexed_256_mode = 256;
inline constexpr std::size_t palette_entries = 256;

// The cell at 1-based (row, column) of a text page.
inline uint8_t* text_cell_at(const ImageRecord& page, int row, int column) {
    return page.pixels + ((row - 1) * page.width + (column - 1)) * 2;
}

// Cells of a shown page are read by the display thread, so they are stored atomically.
inline void put_text_cell(uint8_t* cell, TextCell value) {
    fill_shared_cells(cell, static_cast<uint16_t>(value.character | value.attribute << 8), 1);
}

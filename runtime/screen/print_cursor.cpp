// Moving to a new line with the scroll of the text region, and drawing one character.
#include "runtime/display/font_tables.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/text_output.h"

namespace {

// Bytes in one pixel row, computed in size_t so the later offset products on large pages do not
// overflow int32_t arithmetic.
size_t row_bytes(const ImageRecord& page) {
    return static_cast<size_t>(page.width) * page.bytes_per_pixel;
}

void put_pixel(ImageRecord& page, int32_t x, int32_t y, uint32_t colour) {
    // Coordinates off the page are dropped, so a glyph or fill that runs past the right or bottom
    // edge is clipped instead of writing outside the pixel storage.
    if (x < 0 || y < 0 || x >= page.width || y >= page.height) return;
    uint8_t* pixel = page.pixels + static_cast<size_t>(y) * row_bytes(page) +
                     static_cast<size_t>(x) * page.bytes_per_pixel;
    // Four-byte pixels take the whole colour; one-byte pixels keep only the bits in page.mask, so
    // colour 0x1F on a page whose mask is 0x0F stores 0x0F.
    if (page.bytes_per_pixel == 4)
        copy_shared_bytes_into(pixel, reinterpret_cast<const uint8_t*>(&colour), 4);
    else
        store_shared(*pixel, static_cast<uint8_t>(colour & page.mask));
}

// Each pixel goes through put_pixel, so rows below the page height are skipped rather than
// written.
void fill_pixel_rows(ImageRecord& page, int32_t first_y, int32_t rows, uint32_t colour) {
    for (int32_t y = first_y; y < first_y + rows; ++y)
        for (int32_t x = 0; x < page.width; ++x)
            put_pixel(page, x, y, colour);
}

// Moves rows view_top + 1 ... view_bottom up by one and blanks view_bottom.
void scroll_region(ImageRecord& page) {
    // Rows are 1-based: with view_top 1 and view_bottom 25, rows 2 to 25 (24 rows) move up and row
    // 25 is then blanked.
    const int32_t moved_rows = page.view_bottom - page.view_top;
    if (page.text) {
        // A text cell is two bytes, so a row is width * 2 bytes; the source starts one row below
        // the destination, so each row takes the content of the row under it.
        uint8_t* top = text_cell_at(page, page.view_top, 1);
        copy_shared_bytes_into(top, top + page.width * 2,
                               static_cast<size_t>(moved_rows) * page.width * 2);
        // The blank cell holds the character in the low byte and the colour attribute in the high
        // byte, the same layout put_text_run builds.
        const auto blank = static_cast<uint16_t>(blank_character |
                                                 text_attribute(page.fg_color, page.bg_color) << 8);
        fill_shared_cells(text_cell_at(page, page.view_bottom, 1), blank, page.width);
        return;
    }
    // On pixel pages view_top and view_bottom still count character rows, so they are turned into
    // pixel rows: with 16-pixel cells and view_bottom 30, pixel rows 464 to 479 are cleared.
    const int32_t cell_height = font_cell_height(page.font);
    uint8_t* top =
        page.pixels + static_cast<size_t>(page.view_top - 1) * cell_height * row_bytes(page);
    const size_t character_row_bytes = static_cast<size_t>(cell_height) * row_bytes(page);
    copy_shared_bytes_into(top, top + character_row_bytes,
                           static_cast<size_t>(moved_rows) * character_row_bytes);
    fill_pixel_rows(page, (page.view_bottom - 1) * cell_height, cell_height, page.bg_color);
}

// Glyph rows lie 8 bytes apart with one byte per pixel; when pixels_doubled is set, each glyph
// byte covers two screen columns through x / 2.
void draw_glyph(ImageRecord& page, uint8_t code) {
    const auto glyph = builtin_glyph(page.font, code);
    if (!glyph) return; // loaded fonts are drawn by the font services
    const int32_t cell_width = font_cell_width(page.font);
    const int32_t cell_height = font_cell_height(page.font);
    const int32_t left = (page.cursor_col - 1) * cell_width;
    const int32_t top = (page.cursor_row - 1) * cell_height;
    // Bit 1 of print_mode paints set pixels in the foreground and bit 2 paints clear pixels in the
    // background; with only bit 1 the cell's old background shows through.
    const bool draw_set = page.print_mode & 1;
    const bool draw_clear = page.print_mode & 2;
    for (int32_t y = 0; y < cell_height; ++y) {
        const uint8_t* glyph_row = glyph->first_row + y * 8;
        for (int32_t x = 0; x < cell_width; ++x) {
            const bool set = glyph_row[glyph->pixels_doubled ? x / 2 : x] != 0;
            if (set && draw_set)
                put_pixel(page, left + x, top + y, page.fg_color);
            else if (!set && draw_clear)
                put_pixel(page, left + x, top + y, page.bg_color);
        }
    }
}

} // namespace

// The column always returns to 1; a cursor above view_bottom just moves down, and one at or below
// it scrolls the region and is pinned to view_bottom.
void print_newline() {
    ImageRecord& page = write_page();
    store_shared<int16_t>(page.cursor_col, 1);
    if (page.cursor_row < page.view_bottom) {
        store_shared<int16_t>(page.cursor_row, static_cast<int16_t>(page.cursor_row + 1));
        return;
    }
    scroll_region(page);
    store_shared(page.cursor_row, page.view_bottom);
}

// Neither branch moves the cursor; callers advance cursor_col after each character.
void print_put_char(uint8_t code) {
    ImageRecord& page = write_page();
    if (page.text)
        put_text_cell(text_cell_at(page, page.cursor_row, page.cursor_col),
                      TextCell{code, text_attribute(page.fg_color, page.bg_color)});
    else
        draw_glyph(page, code);
}

// The input cursor of pixel pages: a block (or a blinking bar) drawn by exclusive-or with the
// foreground colour over the cell at the text cursor.
#include "runtime/display/font_tables.h"
#include "runtime/input/detail/line_input_parts.h"
#include "runtime/screen/shared_cells.h"

namespace {

constexpr int64_t blink_bit_ms = 512; // on for 512 ms, off for 512 ms

bool is_builtin_font(uint32_t font) {
    return font == 8 || font == 9 || font == 14 || font == 15 || font == 16 || font == 17;
}

// A one-pixel bar that blinks on true-colour and 256-colour pages and with loaded fonts;
// a steady block the width of a character elsewhere.
bool cursor_blinks(const ImageRecord& page) {
    return page.bytes_per_pixel == 4 || page.mode == indexed_256_mode ||
           !is_builtin_font(page.font);
}

void xor_pixel(ImageRecord& page, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= page.width || y >= page.height) return;
    const std::size_t at = (static_cast<std::size_t>(y) * page.width + x) * page.bytes_per_pixel;
    uint8_t* pixel = page.pixels + at;
    if (page.bytes_per_pixel == 4) {
        for (int32_t byte = 0; byte < 4; ++byte)
            store_shared(pixel[byte],
                         static_cast<uint8_t>(pixel[byte] ^ (page.fg_color >> 8 * byte)));
    } else {
        store_shared(*pixel, static_cast<uint8_t>(*pixel ^ (page.fg_color & page.mask)));
    }
}

} // namespace

namespace line_input_parts {

void PixelInputCursor::update(ImageRecord& page, int64_t now_ms) {
    if (page.text) return;
    const bool wanted = !cursor_blinks(page) || (now_ms & blink_bit_ms) != 0;
    if (wanted != drawn_) toggle(page);
}

void PixelInputCursor::remove(ImageRecord& page) {
    if (drawn_) toggle(page);
}

void PixelInputCursor::toggle(ImageRecord& page) {
    const bool known_font = page.font < font_number_count;
    const int32_t char_width = known_font ? font_tables.font_char_width[page.font] : 0;
    const int32_t char_height = known_font ? font_tables.font_char_height[page.font] : 0;
    const int32_t step_width = char_width > 0 ? char_width : 1;
    const int32_t cursor_width = cursor_blinks(page) ? 1 : step_width;
    const int32_t left = (page.cursor_col - 1) * step_width;
    const int32_t top = (page.cursor_row - 1) * char_height;
    for (int32_t y = top; y < top + char_height; ++y)
        for (int32_t x = left; x < left + cursor_width; ++x)
            xor_pixel(page, x, y);
    drawn_ = !drawn_;
}

} // namespace line_input_parts

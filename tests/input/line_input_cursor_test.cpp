// The input cursor of pixel pages: an exclusive-or block or blinking bar that leaves no trace.
#include "runtime/input/detail/line_input_parts.h"

#include "tests/input/line_input_fixture.h"

#include <vector>

namespace {

using line_input_parts::PixelInputCursor;

// The copy covers the whole page: width × height × bytes per pixel. The size_t product keeps large
// pages from overflowing int.
std::vector<uint8_t> pixels_of(const ImageRecord& page) {
    return {page.pixels,
            page.pixels + std::size_t{page.width} * page.height * page.bytes_per_pixel};
}

class PixelInputCursorTest : public LineInputTest {};

TEST_F(PixelInputCursorTest, OnAMode13PageABlockOverTheCellIsDrawnAndRemoved) {
    screen_set_mode(13, 0, 0, screen_mode_given);
    ImageRecord& page = write_page();
    ASSERT_FALSE(page.text);
    // The cursor position counts from 1. Column 2 is pixels 8 to 15 with 8-pixel cells, and row 3
    // starts at 2 × cell_height.
    page.cursor_col = 2;
    page.cursor_row = 3;
    page.fg_color = 15;
    const std::vector<uint8_t> before = pixels_of(page);
    PixelInputCursor cursor;
    cursor.update(page, 0); // a block does not blink
    const int32_t cell_height = font_cell_height(page.font);
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x) {
            // Only pixels inside the cell under the cursor should change.
            const bool in_block = x >= 8 && x < 16 && y >= 2 * cell_height && y < 3 * cell_height;
            // The block is an exclusive-or with the foreground colour 15. Applying it a second
            // time gives back the original pixels.
            ASSERT_EQ(page.pixels[y * page.width + x],
                      before[y * page.width + x] ^ (in_block ? 15 : 0))
                << x << "," << y;
        }
    // At clock 512 the block is still drawn. Removing it brings back every pixel.
    cursor.update(page, 512); // stays on
    cursor.remove(page);
    EXPECT_EQ(pixels_of(page), before);
}

TEST_F(PixelInputCursorTest, OnATrueColourPageABarBlinksWithBit9OfTheClock) {
    const int32_t handle = image_create(64, 48, 32, true);
    ASSERT_LT(handle, -1);
    set_write_page(handle);
    ImageRecord& page = write_page();
    page.cursor_col = 3;
    page.cursor_row = 2;
    const std::vector<uint8_t> before = pixels_of(page);
    const int32_t cell_height = font_cell_height(page.font);
    const auto pixel = [&](const uint8_t* pixels, int32_t x, int32_t y) {
        uint32_t value;
        std::memcpy(&value, pixels + (y * page.width + x) * 4, 4);
        return value;
    };
    PixelInputCursor cursor;
    // Clock 515 has bit 9 (value 512) set, so the bar is on. Column 3 puts it at x = 16, and row 2
    // covers y from cell_height to 2 × cell_height.
    cursor.update(page, 512 + 3);
    for (int32_t y = cell_height; y < 2 * cell_height; ++y) {
        // Each 4-byte pixel of the bar is flipped with the page's foreground colour.
        EXPECT_EQ(pixel(page.pixels, 16, y), pixel(before.data(), 16, y) ^ page.fg_color) << y;
        EXPECT_EQ(pixel(page.pixels, 17, y), pixel(before.data(), 17, y)) << y; // one pixel wide
    }
    // Clock 1024 has bit 9 clear, so the bar is taken off and the page matches its copy.
    cursor.update(page, 1024); // the off half of the blink
    EXPECT_EQ(pixels_of(page), before);
    // Clock 1536 has bit 9 set again, so the bar is redrawn. Removing it then restores the page.
    cursor.update(page, 1536);
    cursor.remove(page);
    EXPECT_EQ(pixels_of(page), before);
}

TEST_F(PixelInputCursorTest, ATextPageKeepsItsOwnCursorAndIsNotDrawnOn) {
    ImageRecord& page = write_page();
    const std::vector<uint8_t> before = pixels_of(page);
    PixelInputCursor cursor;
    // On a text page, an update at a clock that would show a pixel cursor changes no byte.
    cursor.update(page, 512);
    EXPECT_EQ(pixels_of(page), before);
}

TEST_F(PixelInputCursorTest, InputOnAPixelPageLeavesNoCursorBehind) {
    screen_set_mode(13, 0, 0, screen_mode_given);
    float value = 0;
    target_single(&value);
    // The x is refused, so the value becomes 12 and the cursor waited behind "12" in column 3.
    type("12x\r");
    line_input(1, 0);
    EXPECT_EQ(value, 12);
    const ImageRecord& page = write_page();
    // The cursor waited over column 3 of row 1 (and over the refused x) on every key.
    const int32_t cell_height = font_cell_height(page.font);
    // Column 3 of row 1 is x 16 to 23 over the first cell height. Every pixel there must be 0
    // again on the freshly set mode-13 page.
    for (int32_t y = 0; y < cell_height; ++y)
        for (int32_t x = 16; x < 24; ++x)
            ASSERT_EQ(page.pixels[y * page.width + x], 0) << x << "," << y;
}

} // namespace

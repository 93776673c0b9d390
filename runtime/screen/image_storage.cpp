// New images: the defaults of each mode, storage, fonts and the release of an image.
#include "runtime/display/font_tables.h"
#include "runtime/display/palette_tables.h"
#include "runtime/screen/detail/page_state.h"
#include "runtime/screen/pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

namespace {

// The four values each mode starts a new image with: bits and bytes per pixel, font number and
// foreground colour.
struct ModeDefaults {
    uint8_t bits_per_pixel;
    uint8_t bytes_per_pixel;
    uint32_t font;
    uint32_t foreground;
};

// Modes not listed give nothing, and image_over_storage then returns 0 before taking a slot. Mode
// 13, for example, yields 8 bits in 1 byte, font 8 and foreground 15, so its mask becomes 255.
std::optional<ModeDefaults> mode_defaults(int32_t mode) {
    switch (mode) {
    case 0:
        return ModeDefaults{16, 2, 16, 7};
    case 1:
        return ModeDefaults{2, 1, 8, 3};
    case 2:
        return ModeDefaults{1, 1, 8, 1};
    case 7:
    case 8:
        return ModeDefaults{4, 1, 8, 15};
    case 9:
        return ModeDefaults{4, 1, 14, 15};
    case 10:
        return ModeDefaults{2, 1, 14, 3};
    case 11:
        return ModeDefaults{1, 1, 16, 1};
    case 12:
        return ModeDefaults{4, 1, 16, 15};
    case 13:
        return ModeDefaults{8, 1, 8, 15};
    case 32:
        return ModeDefaults{32, 4, 16, 0xFFFFFFFF};
    case 256:
        return ModeDefaults{8, 1, 16, 15};
    default:
        return std::nullopt;
    }
}

// Opaque black in the 0xAARRGGBB form true-colour images use.
constexpr uint32_t true_colour_background = 0xFF000000;
constexpr uint8_t text_cursor_scan_line = 4;

// Viewport and window span the whole image, and the last point is its centre: a 320 x 200 image
// gets 0-319 by 0-199 and a last point of 160, 100.
void set_full_graphics_view(ImageRecord& image) {
    GraphicsState& state = image.graphics;
    state.view_x1 = state.view_y1 = 0;
    state.view_x2 = image.width - 1;
    state.view_y2 = image.height - 1;
    state.window_x1 = state.window_y1 = 0;
    state.window_x2 = static_cast<float>(image.width - 1);
    state.window_y2 = static_cast<float>(image.height - 1);
    state.last_x = static_cast<float>(image.width / 2);
    state.last_y = static_cast<float>(image.height / 2);
}

} // namespace

// Builds the record around storage the caller keeps: owns_pixels stays clear, so release_image
// never frees that storage. Returns 0 for an unknown mode, when no slot is free, or when the
// palette cannot be allocated. In that last case the slot is given back.
int32_t image_over_storage(uint8_t* storage, int32_t width, int32_t height, int32_t mode) {
    const auto defaults = mode_defaults(mode);
    if (!defaults) return 0;
    const int32_t index = image_slot_alloc();
    if (index == 0) return 0;
    ImageRecord& image = *image_record(index);
    image.width = static_cast<uint16_t>(width);
    image.height = static_cast<uint16_t>(height);
    image.mode = static_cast<uint16_t>(mode);
    image.bits_per_pixel = defaults->bits_per_pixel;
    image.bytes_per_pixel = defaults->bytes_per_pixel;
    image.fg_color = defaults->foreground;
    image.bg_color = mode == true_colour_mode ? true_colour_background : 0;
    image.draw_color = image.fg_color;
    image.print_mode = 3;
    image.graphics.turtle_angle = 0;
    image.graphics.turtle_scale = 1.0;
    // Shifting 1u by 32 is undefined, so 32 bits gets all ones directly. Four bits gives 15.
    image.mask = image.bits_per_pixel == 32 ? 0xFFFFFFFF : (1u << image.bits_per_pixel) - 1;
    image.transparent = -1;
    if (mode == text_mode) {
        image.text = 1;
        // The cursor shape is read by the display thread, so it is stored through store_shared.
        store_shared<uint8_t>(image.cursor_start, text_cursor_scan_line);
        store_shared<uint8_t>(image.cursor_end, text_cursor_scan_line);
    }
    if (mode != true_colour_mode) {
        // Zeroed first, then filled with the mode's default palette. True-colour images keep a
        // null palette.
        image.palette = static_cast<uint32_t*>(std::calloc(palette_entries, sizeof(uint32_t)));
        if (!image.palette) {
            image_slot_free(index);
            return 0;
        }
        image.ownership |= owns_palette;
        fill_default_palette(static_cast<uint32_t>(mode),
                             std::span<uint32_t, palette_entries>(image.palette, palette_entries));
    }
    // This must follow the width, height and text settings: image_set_font derives the scroll
    // region from text_rows.
    image_set_font(defaults->font, image);
    if (!image.text) set_full_graphics_view(image);
    image.pixels = storage;
    return index;
}

// Pixels are zero-filled, which is palette index 0 on pixel images. Text pages are then
// overwritten with blank cells (space, attribute 7). If allocation fails, release_image frees the
// palette and the slot; the null pixels are not owned.
int32_t image_new(int32_t width, int32_t height, int32_t mode) {
    const int32_t index = image_over_storage(nullptr, width, height, mode);
    if (index == 0) return 0;
    ImageRecord& image = *image_record(index);
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    image.pixels = static_cast<uint8_t*>(std::calloc(cells, image.bytes_per_pixel));
    if (!image.pixels) {
        page_state::release_image(index);
        return 0;
    }
    image.ownership |= owns_pixels;
    if (image.text)
        fill_shared_cells(image.pixels, blank_character | default_text_attribute << 8, cells);
    return index;
}

// Besides the font, this resets the cursor to row 1, column 1 and the scroll region to rows 1
// through rows - 1 (at least 1). A 640 x 480 image with a 16-high font has 30 rows, so its region
// is 1-29.
void image_set_font(uint32_t font, ImageRecord& image) {
    image.font = font;
    store_shared<int16_t>(image.cursor_col, 1);
    store_shared<int16_t>(image.cursor_row, 1);
    image.view_top = 1;
    image.view_bottom = static_cast<int16_t>(std::max(text_rows(image) - 1, 1));
}

// Fonts without metrics (a loaded font's number before it is loaded) measure as the default
// 8 x 16 cell, so that no size computation divides by zero.
int32_t font_cell_width(uint32_t font) {
    // Font numbers past the table measure as if they had no metrics.
    const int32_t width = font < font_number_count ? font_tables.font_char_width[font] : 0;
    return width > 0 ? width : 8;
}

int32_t font_cell_height(uint32_t font) {
    const int32_t height = font < font_number_count ? font_tables.font_char_height[font] : 0;
    return height > 0 ? height : 16;
}

// Pixel images count whole character cells: 350 pixels with a 14-high font give 25 rows.
int32_t text_rows(const ImageRecord& image) {
    return image.text ? image.height : image.height / font_cell_height(image.font);
}

int32_t text_columns(const ImageRecord& image) {
    return image.text ? image.width : image.width / font_cell_width(image.font);
}

// Does nothing for an index out of range or a slot not in use. Only owned buffers are freed, so
// palettes shared from page 0 and storage passed to image_over_storage survive.
void page_state::release_image(int32_t index) {
    ImageRecord* image = image_record(index);
    if (!image || !image->valid) return;
    if (image->ownership & owns_pixels) std::free(image->pixels);
    if (image->ownership & owns_palette) std::free(image->palette);
    image_slot_free(index);
}

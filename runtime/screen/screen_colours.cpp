// Colours of the write page: foreground, background and palette entries for every mode.
#include "runtime/screen/screen_control.h"

#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/display/palette_tables.h"
#include "runtime/screen/pages.h"

#include <cmath>
#include <optional>
#include <span>

namespace {

// palette_set rejects a DAC-level colour with any bit outside these three 6-bit fields.
constexpr uint32_t six_bit_level_bits = 0x3F3F3F; // red 0-5, green 8-13, blue 16-21

bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

// The unsigned cast turns negatives into huge values, so -1 fails every limit except 0xFFFFFFFF,
// which accepts any int32_t.
bool at_most(int32_t value, uint32_t largest) {
    return static_cast<uint32_t>(value) <= largest;
}

// The index is not checked here; callers pass only values already held to the mode's limits.
uint32_t text_colour(int32_t index) {
    return palette_tables.working_default_palette_256[static_cast<size_t>(index)];
}
uint32_t ega_colour(int32_t index) {
    return palette_tables.working_ega_palette_64[static_cast<size_t>(index)];
}

// A 6-bit DAC level as the 8-bit level the palette holds.
uint32_t eight_bit_level(uint32_t six_bit_level) {
    return static_cast<uint32_t>(
        std::lrint(six_bit_level * 4.0634918212890625 - 0.49999991059303284));
}

// Red comes from the lowest field but ends up in the highest byte of the result, so the channel
// order is reversed from the packed input.
uint32_t colour_from_dac_levels(uint32_t packed) {
    const uint32_t red = eight_bit_level(packed & 0x3F);
    const uint32_t green = eight_bit_level(packed >> 8 & 0x3F);
    const uint32_t blue = eight_bit_level(packed >> 16 & 0x3F);
    return red * 65536 + green * 256 + blue;
}

// The largest foreground and background each mode takes in color_set.
struct ColourLimits {
    uint32_t foreground;
    uint32_t background;
};

// Modes missing from this switch give nullopt, which color_set treats as an illegal function call.
std::optional<ColourLimits> color_set_limits(uint16_t mode) {
    switch (mode) {
    case 0:
        return ColourLimits{31, 15};
    case 1:
        return ColourLimits{15, 0xFFFFFFFF}; // the background only picks a colour set by parity
    case 2:
        return ColourLimits{1, 15};
    case 7:
    case 8:
        return ColourLimits{15, 15};
    case 9:
        return ColourLimits{15, 63};
    case 10:
        return ColourLimits{3, 8};
    case 11:
        return ColourLimits{1, 1};
    case 12:
        return ColourLimits{15, 15};
    case 13:
    case indexed_256_mode:
        return ColourLimits{255, 255};
    case true_colour_mode:
        return ColourLimits{0xFFFFFFFF, 0xFFFFFFFF};
    default:
        return std::nullopt;
    }
}

// In mode 1 the foreground rewrites palette entry 0 instead of fg_color; every other mode stores
// the number itself.
void set_foreground(ImageRecord& page, int32_t foreground) {
    if (page.mode == 1)
        store_shared<uint32_t>(page.palette[0], text_colour(foreground));
    else
        page.fg_color = static_cast<uint32_t>(foreground);
}

void set_background(ImageRecord& page, int32_t background) {
    switch (page.mode) {
    case 0:
        // Mode 0 takes backgrounds up to 15 but keeps only the low three bits: 9 becomes 1.
        page.bg_color = static_cast<uint32_t>(background) & 7;
        break;
    case 1: {
        // An odd background writes standard colours 3, 5 and 7 into entries 1 to 3, an even one
        // writes 2, 4 and 6.
        const int32_t first = background & 1 ? 3 : 2;
        for (int32_t entry = 1; entry <= 3; ++entry)
            store_shared<uint32_t>(page.palette[entry], text_colour(first + 2 * (entry - 1)));
        break;
    }
    case 2:
    case 7:
    case 8:
        store_shared<uint32_t>(page.palette[0], text_colour(background));
        break;
    case 9:
        store_shared<uint32_t>(page.palette[0], ega_colour(background));
        break;
    case 10:
        // Mode 10 stores the raw number in entry 4, the same place palette_set writes attribute 0
        // of that mode.
        store_shared(page.palette[4], static_cast<uint32_t>(background));
        break;
    default:
        // Modes 11, 12, 13 and the 256-colour and true-colour modes keep the number as the
        // background directly.
        page.bg_color = static_cast<uint32_t>(background);
        break;
    }
}

// The largest attribute and colour of palette_set per mode; nullopt where no palette exists.
struct PaletteLimits {
    uint32_t attribute;
    uint32_t colour;
};

// Modes without an entry here, true colour among them, make palette_set raise an illegal function
// call.
std::optional<PaletteLimits> palette_limits(uint16_t mode) {
    switch (mode) {
    case 0:
    case 9:
        return PaletteLimits{15, 63};
    case 1:
    case 7:
    case 8:
        return PaletteLimits{15, 15};
    case 2:
        return PaletteLimits{1, 15};
    case 10:
        return PaletteLimits{3, 8};
    case 11:
        return PaletteLimits{1, 0xFFFFFFFF};
    case 12:
        return PaletteLimits{15, 0xFFFFFFFF};
    case 13:
    case indexed_256_mode:
        return PaletteLimits{255, 0xFFFFFFFF};
    default:
        return std::nullopt;
    }
}

// In these modes palette_set's colour is a packed set of 6-bit levels, not a table index.
bool takes_dac_levels(uint16_t mode) {
    return mode == 11 || mode == 12 || mode == 13 || mode == indexed_256_mode;
}

} // namespace

// The border is accepted on text pages and has nothing to colour.
void color_set(int32_t foreground, int32_t background, int32_t /*border*/, uint32_t given) {
    // Every given value is checked before any is applied, so a bad background also leaves the
    // foreground unchanged; a border is refused on all pages but text_mode.
    if (error_pending()) return;
    ImageRecord& page = write_page();
    const auto limits = color_set_limits(page.mode);
    const bool foreground_given = given & color_foreground_given;
    const bool background_given = given & color_background_given;
    const bool border_refused = (given & color_border_given) && page.mode != text_mode;
    if (!limits || border_refused ||
        (foreground_given && !at_most(foreground, limits->foreground)) ||
        (background_given && !at_most(background, limits->background))) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    if (foreground_given) set_foreground(page, foreground);
    if (background_given) set_background(page, background);
}

void palette_set(int32_t attribute, int32_t colour, bool given) {
    if (error_pending()) return;
    ImageRecord& page = write_page();
    const auto limits = palette_limits(page.mode);
    if (!limits || !page.palette) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    // Called with no arguments, the whole palette returns to the mode's default.
    if (!given) {
        fill_default_palette(page.mode,
                             std::span<uint32_t, palette_entries>(page.palette, palette_entries));
        return;
    }
    const auto packed = static_cast<uint32_t>(colour);
    const bool bad_levels = takes_dac_levels(page.mode) && (packed & ~six_bit_level_bits) != 0;
    if (!at_most(attribute, limits->attribute) || !at_most(colour, limits->colour) || bad_levels) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    switch (page.mode) {
    case 0:
    case 9:
        // Modes 0 and 9 look the colour up in the 64-entry EGA table.
        store_shared<uint32_t>(page.palette[attribute], ega_colour(colour));
        break;
    case 10:
        store_shared<uint32_t>(page.palette[attribute + 4], packed);
        break;
    default:
        // DAC modes convert the packed levels; modes 1, 2, 7 and 8 look the colour up in the
        // default 256-entry table.
        store_shared<uint32_t>(page.palette[attribute], takes_dac_levels(page.mode)
                                                            ? colour_from_dac_levels(packed)
                                                            : text_colour(colour));
        break;
    }
}

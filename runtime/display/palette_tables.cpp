// Built-in palettes, their start-up copies and the default palette of each page mode.
#include "runtime/display/palette_tables.h"

#include <algorithm>
#include <cstddef>

namespace {

// Palette levels are 6-bit VGA DAC levels; v becomes v x 255 / 63 rounded to the nearest
// integer (never a tie: the fraction is a multiple of 1/21).
constexpr uint32_t level_to_8_bits(uint32_t level_6_bits) {
    return (level_6_bits * 255 + 31) / 63;
}

constexpr uint32_t colour_from_levels(uint32_t red, uint32_t green, uint32_t blue) {
    return level_to_8_bits(red) << 16 | level_to_8_bits(green) << 8 | level_to_8_bits(blue);
}

constexpr std::array<uint32_t, 16> text_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr std::array<uint32_t, 16> grey_ramp_levels = {0,  5,  8,  11, 14, 17, 20, 24,
                                                       28, 32, 36, 40, 45, 50, 56, 63};

// Each block of 24 hues uses five levels of its own: lo and hi for the off and full components
// and three steps a < b < c between them, stored in that order.
enum class Level { lo, a, b, c, hi };
using HueBlockLevels = std::array<uint32_t, 5>;

constexpr std::array<HueBlockLevels, 9> hue_blocks = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

struct HueStep {
    Level red, green, blue;
};

// The walk round the colour circle, blue - magenta - red - yellow - green - cyan - back towards
// blue, each step naming the block level of its red, green and blue.
constexpr std::array<HueStep, 24> hue_walk = [] {
    using enum Level;
    return std::array<HueStep, 24>{{
        {lo, lo, hi}, {a, lo, hi}, {b, lo, hi},  {c, lo, hi}, {hi, lo, hi}, {hi, lo, c},
        {hi, lo, b},  {hi, lo, a}, {hi, lo, lo}, {hi, a, lo}, {hi, b, lo},  {hi, c, lo},
        {hi, hi, lo}, {c, hi, lo}, {b, hi, lo},  {a, hi, lo}, {lo, hi, lo}, {lo, hi, a},
        {lo, hi, b},  {lo, hi, c}, {lo, hi, hi}, {lo, c, hi}, {lo, b, hi},  {lo, a, hi},
    }};
}();

constexpr uint32_t block_level(const HueBlockLevels& block, Level level) {
    return block[static_cast<std::size_t>(level)];
}

constexpr std::array<uint32_t, 256> make_default_palette_256() {
    std::array<uint32_t, 256> palette{}; // 248-255 stay black
    std::size_t entry = 0;
    for (uint32_t colour : text_colours)
        palette[entry++] = colour;
    for (uint32_t level : grey_ramp_levels)
        palette[entry++] = colour_from_levels(level, level, level);
    for (const HueBlockLevels& block : hue_blocks)
        for (const HueStep& step : hue_walk)
            palette[entry++] =
                colour_from_levels(block_level(block, step.red), block_level(block, step.green),
                                   block_level(block, step.blue));
    return palette;
}

constexpr std::array<uint32_t, 64> make_ega_palette_64() {
    std::array<uint32_t, 64> palette{};
    for (uint32_t index = 0; index < palette.size(); ++index) {
        auto component = [index](unsigned strong_bit, unsigned weak_bit) {
            return 0xAAu * (index >> strong_bit & 1) + 0x55u * (index >> weak_bit & 1);
        };
        palette[index] = component(2, 5) << 16 | component(1, 4) << 8 | component(0, 3);
    }
    return palette;
}

template <std::size_t n>
void copy_opaque(const std::array<uint32_t, n>& from, std::array<uint32_t, n>& to) {
    for (std::size_t i = 0; i < n; ++i)
        to[i] = from[i] | colour_alpha_opaque;
}

void copy_entries(std::span<uint32_t, 256> palette, std::size_t first_entry,
                  std::span<const uint32_t> colours) {
    std::copy(colours.begin(), colours.end(), palette.begin() + first_entry);
}

} // namespace

constexpr std::array<uint32_t, 256> default_palette_256 = make_default_palette_256();
constexpr std::array<uint32_t, 64> ega_palette_64 = make_ega_palette_64();
constexpr std::array<uint32_t, 2 * mono_pseudo_colour_count> mono_blink_colours = {
    0x000000, 0x000000, 0x000000, 0x808080, 0x808080, 0x808080, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0x000000, 0x808080, 0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF,
};

void palettes_startup() {
    copy_opaque(default_palette_256, palette_tables.working_default_palette_256);
    copy_opaque(ega_palette_64, palette_tables.working_ega_palette_64);
    palette_tables.working_mono_blink_colours = mono_blink_colours;
}

void fill_default_palette(uint32_t mode, std::span<uint32_t, 256> palette) {
    const auto& vga = palette_tables.working_default_palette_256;
    const auto& ega = palette_tables.working_ega_palette_64;
    std::fill(palette.begin(), palette.end(), 0);
    switch (mode) {
    case 1:
        copy_entries(palette, 0, std::array{vga[0], vga[3], vga[5], vga[7]});
        break;
    case 2:
    case 11:
        // Black and white keep alpha 0, unlike every other default.
        copy_entries(palette, 0, std::array<uint32_t, 2>{0x000000, 0xFFFFFF});
        break;
    case 9:
        copy_entries(palette, 0, std::span(ega).first(6));
        palette[6] = ega[20]; // brown, not the dark yellow of entry 6
        palette[7] = ega[7];
        copy_entries(palette, 8, std::span(ega).subspan(56, 8));
        break;
    case 10:
        copy_entries(palette, 4, std::array<uint32_t, 4>{0, 4, 6, 8});
        break;
    case 13:
    case 256:
        copy_entries(palette, 0, vga);
        break;
    default:
        copy_entries(palette, 0, std::span(vga).first(16));
        break;
    }
}

// Nearest ANSI colour, or the exact RGB colour where the terminal takes one.
#include "runtime/terminal/colour_choice.h"

#include <array>
#include <limits>

namespace {

constexpr int direct_colour_count = 1 << 24;

// ANSI order (black, red, green, yellow, blue, magenta, cyan, white, then bright) with the
// PC's default colours of the same names.
constexpr std::array<uint32_t, 16> ansi_reference = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// Sums the squared differences of the three 8-bit channels (shifts 0, 8, 16); the largest sum, 3 ×
// 255², fits an int. For example, 0xFF0000 against 0xAA0000 differs by 0x55 = 85 in one channel,
// giving 7225.
int squared_distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int difference =
            static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += difference * difference;
    }
    return sum;
}

// Scans only the first `count` reference colours. The strict < keeps the lower index on a tie, so
// a colour exactly between two entries gets the earlier one.
int nearest_of(uint32_t rgb, int count) {
    int best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (int index = 0; index < count; ++index) {
        const int distance = squared_distance(rgb, ansi_reference[static_cast<std::size_t>(index)]);
        if (distance < best_distance) {
            best = index;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace

ColourDepth colour_depth(int colours, bool rgb_flag) {
    if (rgb_flag || colours >= direct_colour_count) return ColourDepth::direct;
    if (colours >= 16) return ColourDepth::ansi16;
    if (colours >= 8) return ColourDepth::ansi8;
    return ColourDepth::none;
}

TerminalColour terminal_colour(uint32_t rgb, ColourDepth depth, bool foreground) {
    rgb &= 0xFFFFFF;
    switch (depth) {
    case ColourDepth::direct:
        return {static_cast<int>(rgb)};
    case ColourDepth::ansi16:
        return {nearest_of(rgb, 16)};
    case ColourDepth::ansi8:
    case ColourDepth::none:
        // A foreground on 8 colours is matched among all 16; a bright match becomes its dark
        // counterpart plus bold. For example, nearest 9 gives number 1 with bold set.
        if (!foreground) return {nearest_of(rgb, 8)};
        {
            const int nearest = nearest_of(rgb, 16);
            return {nearest % 8, nearest >= 8};
        }
    }
    // Reached only for a depth outside the enum; gives colour 0 without bold.
    return {};
}

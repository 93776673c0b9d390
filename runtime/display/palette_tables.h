// Built-in palettes, their working copies, and the default palette of each page mode.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// A colour is 0xAARRGGBB: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31. The constant
// tables below hold alpha 0; start-up forces alpha 0xFF in the working copies of the two
// palettes (not in the monochrome blink colours).
inline constexpr uint32_t colour_alpha_opaque = 0xFF000000;

// The VGA default palette: the 16 text colours, a 16-step grey ramp (16-31), nine blocks of 24
// hues walking the colour circle (32-247), black (248-255).
extern const std::array<uint32_t, 256> default_palette_256;

// The 64 EGA colours: bits 0-2 of the index give blue, green, red at 0xAA, bits 3-5 add 0x55.
extern const std::array<uint32_t, 64> ega_palette_64;

// The monochrome mode's colours, indexed by phase x 9 + pseudo-colour. Pseudo-colours 0, 4 and
// 8 are steady black, grey and white; the others alternate between two of those as the phase
// (0 or 1) changes.
inline constexpr std::size_t mono_pseudo_colour_count = 9;
extern const std::array<uint32_t, 2 * mono_pseudo_colour_count> mono_blink_colours;

// Working copies. Writer: palettes_startup, once, at start-up before the display thread
// starts. Readers: page creation (module thread) and the frame builder (display thread).
struct PaletteTables {
    std::array<uint32_t, 256> working_default_palette_256{};
    std::array<uint32_t, 64> working_ega_palette_64{};
    std::array<uint32_t, 2 * mono_pseudo_colour_count> working_mono_blink_colours{};
};

inline PaletteTables palette_tables;

// Start-up: copies the three tables above into their working copies, alpha forced to 0xFF in
// the two palettes. Runs before the first page is made and before the display thread starts.
void palettes_startup();

// Fills a new page's palette with the default of its mode, from the working copies: mode 1
// gets 4 colours, 2 and 11 black and white, 9 the EGA set, 10 the pseudo-colour numbers 0, 4,
// 6, 8 in entries 4-7 (the frame builder turns them into entries 0-3), 13 and 256 all 256
// colours, every other mode (text included) the 16 text colours. Entries the mode does not
// set become 0. Mode 32 pages are true-colour and have no palette to fill.
void fill_default_palette(uint32_t mode, std::span<uint32_t, 256> palette);

// Built-in palettes, their start-up copies and the default palette of each page mode.
#include "runtime/display/palette_tables.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The alpha bits that palettes_startup adds to the raw colours.
constexpr uint32_t opaque = colour_alpha_opaque;

// The raw table has no alpha byte. For example, grey entry 17 is level 5 scaled to 5 x 255 / 63,
// about 20, which is 0x14 in each component.
TEST(PaletteTables, DefaultPalette256HoldsTheVgaColours) {
    const struct {
        std::size_t entry;
        uint32_t colour;
    } cases[] = {
        // The 16 text colours; 6 is brown, not dark yellow.
        {0, 0x000000},
        {1, 0x0000AA},
        {2, 0x00AA00},
        {3, 0x00AAAA},
        {4, 0xAA0000},
        {5, 0xAA00AA},
        {6, 0xAA5500},
        {7, 0xAAAAAA},
        {8, 0x555555},
        {9, 0x5555FF},
        {10, 0x55FF55},
        {11, 0x55FFFF},
        {12, 0xFF5555},
        {13, 0xFF55FF},
        {14, 0xFFFF55},
        {15, 0xFFFFFF},
        // Grey ramp: 6-bit levels 0, 5, ..., 63 scaled to 8 bits.
        {16, 0x000000},
        {17, 0x141414},
        {23, 0x616161},
        {30, 0xE3E3E3},
        {31, 0xFFFFFF},
        // Hue blocks: first entry of blocks 1, 4 and 8, and a few inside them.
        {32, 0x0000FF},
        {36, 0xFF00FF},
        {40, 0xFF0000},
        {44, 0xFFFF00},
        {48, 0x00FF00},
        {52, 0x00FFFF},
        {55, 0x0041FF},
        {56, 0x7D7DFF},
        {104, 0x000071},
        {200, 0x202041},
        {247, 0x2D3141},
        // Black tail.
        {248, 0},
        {255, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(default_palette_256[c.entry], c.colour) << "entry " << c.entry;
}

// Bits 0 and 3 are blue, 1 and 4 green, and 2 and 5 red. The low bit of each pair adds 0xAA and
// the high bit adds 0x55. So entry 20 (16 + 4) is 0xAA5500 and entry 62 (32 + 16 + 8 + 4 + 2) is
// 0xFFFF55.
TEST(PaletteTables, EgaPaletteBuildsEachComponentFromAStrongAndAWeakBit) {
    const struct {
        std::size_t entry;
        uint32_t colour;
    } cases[] = {
        {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},  {6, 0xAAAA00},
        {7, 0xAAAAAA},  {8, 0x000055},  {16, 0x005500}, {20, 0xAA5500}, {32, 0x550000},
        {56, 0x555555}, {62, 0xFFFF55}, {63, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ega_palette_64[c.entry], c.colour) << "entry " << c.entry;
}

// Pseudo-colour p pairs shade p / 3 in phase 0 with shade p % 3 in phase 1, where the shades are
// black, grey and white. Phase 1 entries start at index 9, so pseudo 5 (grey then white) reads
// white at index 14.
TEST(PaletteTables, MonochromePseudoColoursBlinkBetweenTheirTwoShades) {
    constexpr uint32_t black = 0x000000, grey = 0x808080, white = 0xFFFFFF;
    const std::array<std::array<uint32_t, 2>, 9> phases = {{
        {black, black},
        {black, grey},
        {black, white},
        {grey, black},
        {grey, grey},
        {grey, white},
        {white, black},
        {white, grey},
        {white, white},
    }};
    for (std::size_t pseudo = 0; pseudo < 9; ++pseudo)
        for (std::size_t phase = 0; phase < 2; ++phase)
            EXPECT_EQ(mono_blink_colours[phase * 9 + pseudo], phases[pseudo][phase])
                << "pseudo-colour " << pseudo << " phase " << phase;
}

// Only the 256- and 64-colour copies gain the opaque alpha. The raw tables themselves keep a zero
// top byte.
TEST(PaletteTables, StartupMakesThePalettesOpaqueAndCopiesTheBlinkColoursAsTheyAre) {
    palettes_startup();
    for (std::size_t i = 0; i < 256; ++i)
        EXPECT_EQ(palette_tables.working_default_palette_256[i], default_palette_256[i] | opaque)
            << i;
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(palette_tables.working_ega_palette_64[i], ega_palette_64[i] | opaque) << i;
    EXPECT_EQ(palette_tables.working_mono_blink_colours, mono_blink_colours);
    for (uint32_t colour : default_palette_256)
        EXPECT_EQ(colour >> 24, 0u);
    for (uint32_t colour : ega_palette_64)
        EXPECT_EQ(colour >> 24, 0u);
}

class DefaultPalette : public ::testing::Test {
  protected:
    // Startup runs once so that the working tables the expectations read from are filled.
    static void SetUpTestSuite() { palettes_startup(); }

    // Starts from leftovers so that entries the mode does not set are seen to be cleared.
    std::array<uint32_t, 256> palette_of(uint32_t mode) {
        std::array<uint32_t, 256> palette;
        palette.fill(0xDEADBEEF);
        fill_default_palette(mode, palette);
        return palette;
    }

    // The first leading_entries.size() entries must match, and every entry after them must be 0.
    static void expect_only(const std::array<uint32_t, 256>& palette,
                            std::span<const uint32_t> leading_entries, uint32_t mode) {
        for (std::size_t i = 0; i < 256; ++i) {
            uint32_t expected = i < leading_entries.size() ? leading_entries[i] : 0;
            EXPECT_EQ(palette[i], expected) << "mode " << mode << " entry " << i;
        }
    }
};

// Modes 0, 7, 8 and 12 take the first 16 working colours. Entry 6 is brown with the opaque alpha.
TEST_F(DefaultPalette, TextAndOtherSixteenColourModesGetExactlyTheSixteenTextColours) {
    for (uint32_t mode : {0u, 7u, 8u, 12u})
        expect_only(palette_of(mode),
                    std::span(palette_tables.working_default_palette_256).first(16), mode);
    EXPECT_EQ(palette_of(0)[6], 0xFFAA5500);
}

// These are text colours 0, 3, 5 and 7, each opaque.
TEST_F(DefaultPalette, FourColourModeTakesBlackCyanMagentaAndGrey) {
    const uint32_t expected[] = {0xFF000000, 0xFF00AAAA, 0xFFAA00AA, 0xFFAAAAAA};
    expect_only(palette_of(1), expected, 1);
}

// Unlike the other modes, these two entries carry no alpha byte.
TEST_F(DefaultPalette, TwoColourModesAreBlackAndWhiteWithAlphaZero) {
    const uint32_t expected[] = {0x000000, 0xFFFFFF};
    for (uint32_t mode : {2u, 11u})
        expect_only(palette_of(mode), expected, mode);
}

// The result equals the 16 text colours, brown at entry 6 included.
TEST_F(DefaultPalette, EgaModeTakesTheSixteenClassicColoursFromTheSixtyFour) {
    const uint32_t expected[] = {
        0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
        0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
        0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
    };
    expect_only(palette_of(9), expected, 9);
}

// Entries 5, 6 and 7 hold pseudo-colours 4, 6 and 8. By the table tested above, these are grey in
// both phases, white then black, and white in both phases.
TEST_F(DefaultPalette, MonochromeModeHoldsPseudoColourNumbersInEntriesFourToSeven) {
    const uint32_t expected[] = {0, 0, 0, 0, 0, 4, 6, 8};
    expect_only(palette_of(10), expected, 10);
}

// Modes 13 and 256 copy all 256 working colours.
TEST_F(DefaultPalette, EightBitModesGetAllTwoHundredFiftySixColours) {
    for (uint32_t mode : {13u, 256u})
        expect_only(palette_of(mode), palette_tables.working_default_palette_256, mode);
}

} // namespace

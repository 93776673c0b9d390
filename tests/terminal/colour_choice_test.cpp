// The page's colours as a terminal shows them: exact, the nearest of 16, or of 8 with bold.
#include "runtime/terminal/colour_choice.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The PC's 16 default colours in their own order, and the ANSI colour each is shown as.
constexpr std::array<uint32_t, 16> pc_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr std::array<int, 16> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

TEST(ColourChoice, DepthFollowsTheTerminfoEntry) {
    EXPECT_EQ(colour_depth(1 << 24, false), ColourDepth::direct);
    EXPECT_EQ(colour_depth(256, true), ColourDepth::direct);
    EXPECT_EQ(colour_depth(256, false), ColourDepth::ansi16);
    EXPECT_EQ(colour_depth(16, false), ColourDepth::ansi16);
    EXPECT_EQ(colour_depth(8, false), ColourDepth::ansi8);
    EXPECT_EQ(colour_depth(0, false), ColourDepth::none);
}

TEST(ColourChoice, PcColoursTakeTheirAnsiNamesakes) {
    for (std::size_t index = 0; index < pc_colours.size(); ++index) {
        SCOPED_TRACE(index);
        const int ansi = ansi_of_pc[index];
        EXPECT_EQ(terminal_colour(pc_colours[index], ColourDepth::ansi16, true),
                  TerminalColour{ansi});
        // On 8 colours a bright foreground is its dark colour in bold; a background has no bold.
        EXPECT_EQ(terminal_colour(pc_colours[index], ColourDepth::ansi8, true),
                  (TerminalColour{ansi % 8, ansi >= 8}));
        EXPECT_FALSE(terminal_colour(pc_colours[index], ColourDepth::ansi8, false).bold);
    }
}

TEST(ColourChoice, OtherColoursTakeTheNearestOrTheirOwnValue) {
    EXPECT_EQ(terminal_colour(0x102030, ColourDepth::direct, true), TerminalColour{0x102030});
    EXPECT_EQ(terminal_colour(0xFF102030, ColourDepth::direct, false), TerminalColour{0x102030});
    EXPECT_EQ(terminal_colour(0xFF4444, ColourDepth::ansi16, true), TerminalColour{9});
    EXPECT_EQ(terminal_colour(0x2222BB, ColourDepth::ansi16, false), TerminalColour{4});
    // A bright colour as a background on 8 colours: the nearest of the dark ones.
    EXPECT_EQ(terminal_colour(0xFFFF55, ColourDepth::ansi8, false), TerminalColour{7});
}

} // namespace

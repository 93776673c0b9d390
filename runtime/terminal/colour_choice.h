// The colours a terminal can show for the page's 0xRRGGBB colours.
#pragma once

#include <cstdint>

// What the terminal's terminfo says it can show: any RGB colour (the RGB flag, or 2^24
// colours), 16 colours, or only the 8 ANSI colours (the bright ones as bold).
enum class ColourDepth { direct, ansi16, ansi8, none };

ColourDepth colour_depth(int colours, bool rgb_flag);

// An ncurses colour number for an RGB colour at that depth, and whether it takes bold to
// brighten it (foregrounds on 8-colour terminals).
struct TerminalColour {
    int number = 0;
    bool bold = false;
    bool operator==(const TerminalColour&) const = default;
};

// The RGB value itself on direct-colour terminals, else the nearest ANSI colour, where ANSI
// colour n is taken to look like the PC's own colour of that name (ANSI 3 is the PC's brown),
// as most terminals' default palettes do. A background on 8 colours takes the nearest of 8.
TerminalColour terminal_colour(uint32_t rgb, ColourDepth depth, bool foreground);

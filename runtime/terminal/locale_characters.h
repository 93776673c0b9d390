// A cell's character in the terminal's own character set (the locale's), or its stand-in.
#pragma once

#include <optional>

// What goes to the terminal for one cell.
struct ShownCharacter {
    wchar_t character = L' ';
    // With A_ALTCHARSET: `character` is the VT100 letter that names a line-drawing character
    // in terminfo's acsc ('l' the upper-left corner), which ncurses sends through the
    // terminal's line-drawing set, or as an ASCII look-alike where the terminal has none.
    bool line_drawing = false;
    bool operator==(const ShownCharacter&) const = default;
};

// The character itself where the locale's character set (LC_CTYPE) holds it; else, for the
// box drawing (single and double lines drawn alike), shades, blocks, arrows and the few
// symbols the line-drawing set has, that set's character of the same shape; else '?'.
ShownCharacter shown_character(char32_t character);

// The VT100 line-drawing letter that stands for a character, if one does.
std::optional<char> line_drawing_letter(char32_t character);

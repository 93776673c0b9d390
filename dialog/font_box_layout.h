// The self-drawn box as a grid of text cells: the wrapped message and a row of buttons.
#pragma once

#include "dialog/dialog_request.h"

#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int box_cell_width = 8;
inline constexpr int box_cell_height = 16;

enum class BoxColour : uint8_t { text, background, button, chosen_button_text, chosen_button };

struct BoxCell {
    uint8_t code = ' '; // a code page 437 character
    BoxColour foreground = BoxColour::text;
    BoxColour background = BoxColour::background;
};

struct BoxButton {
    const char* label;
    int answer; // the dialog protocol's exit status
    int row;
    int first_column;
    int columns;
};

struct BoxLayout {
    int columns = 0;
    int rows = 0;
    std::vector<BoxCell> cells; // row by row
    std::vector<BoxButton> buttons;
};

// The box for a request: the text's lines (UTF-8) wrapped at word boundaries, with the buttons
// centred on a row of their own below, `chosen` (an index into the buttons) shown as chosen.
BoxLayout lay_out_box(const DialogRequest& request, int chosen);

// The code page 437 characters of UTF-8 text; what code page 437 lacks becomes '?'.
std::vector<uint8_t> cp437_of_utf8(std::string_view text);

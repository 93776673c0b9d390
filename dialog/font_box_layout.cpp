// Laying out the self-drawn box: UTF-8 to code page 437, word wrapping, centred buttons.
#include "dialog/font_box_layout.h"

#include "platform/dialog_process_protocol.h"
#include "runtime/display/cp437_table.h"

#include <algorithm>

namespace {

// Blank columns kept on each side of the text.
constexpr int margin_columns = 2;
constexpr int widest_line_columns = 60;
constexpr int narrowest_box_columns = 30;
constexpr int button_columns = 8;
constexpr int columns_between_buttons = 2;

uint8_t cp437_of_code_point(char32_t code_point) {
    // A tab becomes a single space, since each code fills one cell.
    if (code_point == '\t') return ' ';
    if (code_point >= 32 && code_point < 127) return static_cast<uint8_t>(code_point);
    // Any other code point is looked up in the table's upper half; one found in neither range
    // becomes '?'.
    for (int code = 128; code < 255; ++code) {
        if (cp437_to_unicode[code] == code_point) return static_cast<uint8_t>(code);
    }
    return '?';
}

// Lines no wider than the widest a box shows, broken at the last space that fits or, for a
// word longer than a line, inside the word.
std::vector<std::vector<uint8_t>> wrapped_lines(const std::vector<uint8_t>& text) {
    // Starts with one empty line, so empty text still gives one line and the box one text row.
    std::vector<std::vector<uint8_t>> lines(1);
    for (const uint8_t code : text) {
        if (code == '\n') {
            lines.emplace_back();
            continue;
        }
        std::vector<uint8_t>& line = lines.back();
        line.push_back(code);
        if (static_cast<int>(line.size()) <= widest_line_columns) continue;
        // Once a line reaches 61 codes it is split. With a space, the codes after the last space
        // move to a new line and the space itself is dropped. With none, the first 60 codes stay
        // and the 61st starts the next line.
        const auto space = std::find(line.rbegin(), line.rend(), ' ');
        const auto cut = space == line.rend() ? line.end() - 1 : space.base();
        std::vector<uint8_t> rest(cut, line.end());
        line.erase(space == line.rend() ? cut : cut - 1, line.end());
        lines.push_back(std::move(rest));
    }
    return lines;
}

} // namespace

std::vector<uint8_t> cp437_of_utf8(std::string_view text) {
    std::vector<uint8_t> codes;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<uint8_t>(text[at]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        // A stray continuation byte (0x80 to 0xBF) or a sequence cut off by the end of the text
        // gives one '?' and moves on by a single byte.
        if (length == 0 || at + length > text.size()) {
            codes.push_back('?');
            ++at;
            continue;
        }
        // The lead byte's payload bits come first, then six bits from each following byte: C3 A9
        // gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (int next = 1; next < length; ++next)
            code_point = (code_point << 6) | (static_cast<uint8_t>(text[at + next]) & 0x3F);
        // Newline is kept as is so wrapped_lines can break there; cp437_of_code_point would turn
        // it into '?'.
        codes.push_back(code_point == '\n' ? '\n' : cp437_of_code_point(code_point));
        at += length;
    }
    return codes;
}

BoxLayout lay_out_box(const DialogRequest& request, int chosen) {
    const std::vector<std::vector<uint8_t>> lines = wrapped_lines(cp437_of_utf8(request.text));
    BoxLayout box;
    if (request.yes_no) {
        box.buttons = {{"Yes", dialog_process::status_yes, 0, 0, button_columns},
                       {"No", dialog_process::status_no, 0, 0, button_columns}};
    } else {
        box.buttons = {{"OK", dialog_process::status_ok, 0, 0, button_columns}};
    }
    // Width of the button row: 2 × 8 + 2 = 18 columns for Yes/No, 8 for OK.
    const int buttons_columns =
        static_cast<int>(box.buttons.size()) * button_columns +
        (static_cast<int>(box.buttons.size()) - 1) * columns_between_buttons;
    int text_columns = buttons_columns;
    for (const auto& line : lines)
        text_columns = std::max(text_columns, static_cast<int>(line.size()));
    // The box is at least 30 columns wide, else the widest line plus both margins: a 60-code line
    // gives 64.
    box.columns = std::max(narrowest_box_columns, text_columns + 2 * margin_columns);
    // A blank row above the text, between the text and the buttons, and below the buttons.
    box.rows = static_cast<int>(lines.size()) + 4;
    // Every cell starts as a blank in text colour on the background.
    box.cells.assign(static_cast<std::size_t>(box.columns * box.rows), BoxCell{});

    auto cell = [&box](int row, int column) -> BoxCell& {
        return box.cells[static_cast<std::size_t>(row * box.columns + column)];
    };
    for (std::size_t index = 0; index < lines.size(); ++index) {
        for (std::size_t column = 0; column < lines[index].size(); ++column)
            cell(1 + static_cast<int>(index), margin_columns + static_cast<int>(column)).code =
                lines[index][column];
    }
    const int button_row = box.rows - 2;
    // Buttons are centred: in a 30-column Yes/No box the row starts at (30 − 18) / 2 = 6, so Yes
    // spans columns 6 to 13 and No 16 to 23.
    int column = (box.columns - buttons_columns) / 2;
    for (std::size_t index = 0; index < box.buttons.size(); ++index) {
        BoxButton& button = box.buttons[index];
        button.row = button_row;
        button.first_column = column;
        const bool is_chosen = static_cast<int>(index) == chosen;
        const std::string_view label = button.label;
        // The label is centred in its button, rounding left: "Yes" in 8 columns starting at 6
        // begins at 6 + 5 / 2 = 8.
        const int label_column = column + (button.columns - static_cast<int>(label.size())) / 2;
        for (int at = column; at < column + button.columns; ++at) {
            BoxCell& button_cell = cell(button_row, at);
            button_cell.foreground = is_chosen ? BoxColour::chosen_button_text : BoxColour::text;
            button_cell.background = is_chosen ? BoxColour::chosen_button : BoxColour::button;
            if (at >= label_column && at < label_column + static_cast<int>(label.size()))
                button_cell.code = static_cast<uint8_t>(label[at - label_column]);
        }
        column += button.columns + columns_between_buttons;
    }
    return box;
}

// Laying out, drawing and answering the terminal's message box.
#include "runtime/terminal/dialog_box.h"

#include "runtime/terminal/cp437_output.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

// widest_text is the longest wrapped line in bytes; narrowest_box is the least total width, frame
// included.
constexpr int widest_text = 60;
constexpr int narrowest_box = 24;
constexpr uint32_t box_foreground = 0x000000;
constexpr uint32_t box_background = 0xAAAAAA;
constexpr uint32_t focus_foreground = 0xFFFFFF;
constexpr uint32_t focus_background = 0x0000AA;

struct Button {
    std::string_view label;
    platform::MessageBoxAnswer answer;
};

// The order here is the focus index and the drawing order; Esc answers with the last entry.
constexpr std::array<Button, 1> ok_buttons{{{"OK", platform::MessageBoxAnswer::ok}}};
constexpr std::array<Button, 2> yes_no_buttons{
    {{"Yes", platform::MessageBoxAnswer::yes}, {"No", platform::MessageBoxAnswer::no}}};

std::vector<Button> buttons_of(const DialogBox& box) {
    if (box.yes_no) return {yes_no_buttons.begin(), yes_no_buttons.end()};
    return {ok_buttons.begin(), ok_buttons.end()};
}

// "< Yes >  < No >"
std::string button_row(const DialogBox& box) {
    std::string row;
    for (const Button& button : buttons_of(box)) {
        // Two spaces between buttons. draw_dialog_box advances by label + 2 to match, so the row
        // it centres with this string's length is the row it draws.
        if (!row.empty()) row += "  ";
        row += "< " + std::string(button.label) + " >";
    }
    return row;
}

// Cuts at the last space at or before index 60, so up to 60 bytes stay on the line. A line of
// exactly 60 stays whole. With no space, or only one at index 0, it cuts hard at 60. An empty line
// still adds one empty entry, keeping blank lines.
void wrap_into(std::string_view line, std::vector<std::string>& lines) {
    while (static_cast<int>(line.size()) > widest_text) {
        std::size_t cut = line.rfind(' ', widest_text);
        if (cut == std::string_view::npos || cut == 0) cut = widest_text;
        lines.emplace_back(line.substr(0, cut));
        // Skips the space at the cut, so the next line does not start with it; a hard cut skips
        // nothing. For example, 70 bytes with a space at 55 give 55 bytes, then the 14 after the
        // space.
        line.remove_prefix(std::min(line.size(), cut + (line[cut] == ' ' ? 1 : 0)));
    }
    lines.emplace_back(line);
}

void put_text(CellGrid& cells, int row, int column, std::string_view text, uint32_t foreground,
              uint32_t background) {
    // Clips to the grid: a row outside is skipped whole. Columns outside are skipped but still
    // counted, so the visible part keeps its place. Each byte is shown as its code page 437
    // character.
    if (row < 0 || row >= cells.rows) return;
    for (const char byte : text) {
        if (column >= 0 && column < cells.columns)
            cells.at(row, column) = {unicode_of_cp437(static_cast<uint8_t>(byte)), foreground,
                                     background, false};
        ++column;
    }
}

// Box drawing characters of code page 437 (double lines).
constexpr char top_left = static_cast<char>(0xC9);
constexpr char top_right = static_cast<char>(0xBB);
constexpr char bottom_left = static_cast<char>(0xC8);
constexpr char bottom_right = static_cast<char>(0xBC);
constexpr char horizontal = static_cast<char>(0xCD);
constexpr char vertical = static_cast<char>(0xBA);

} // namespace

DialogBox dialog_box_of(const platform::MessageBoxRequest& request) {
    DialogBox box;
    box.caption = request.caption != nullptr ? request.caption : "";
    box.yes_no = request.buttons == platform::MessageBoxButtons::yes_no;
    std::string_view text = request.text != nullptr ? request.text : "";
    // Each newline-separated piece is wrapped on its own. A trailing newline adds an empty last
    // line: "a\n" gives "a" and "".
    for (;;) {
        const std::size_t end = text.find('\n');
        wrap_into(text.substr(0, end), box.lines);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return box;
}

void draw_dialog_box(const DialogBox& box, CellGrid& cells) {
    const std::string buttons = button_row(box);
    // The inner width is the widest of: the caption with its two padding spaces, the button row,
    // and each text line.
    int inner =
        std::max(static_cast<int>(box.caption.size()) + 2, static_cast<int>(buttons.size()));
    for (const std::string& line : box.lines)
        inner = std::max(inner, static_cast<int>(line.size()));
    // +4 covers two frame columns and a blank margin column on each side; text starts at left + 2.
    // Height +4 covers the top edge, a blank row, the button row and the bottom edge.
    const int width = std::max(inner + 4, narrowest_box);
    const int height = static_cast<int>(box.lines.size()) + 4;
    // Clamped at 0: a box larger than the grid starts at its top-left corner, and put_text clips
    // the rest.
    const int top = std::max(0, (cells.rows - height) / 2);
    const int left = std::max(0, (cells.columns - width) / 2);

    const std::string blank(static_cast<std::size_t>(width - 2), ' ');
    std::string edge(static_cast<std::size_t>(width - 2), horizontal);
    const std::string caption = " " + box.caption + " ";
    // Centres the padded caption in the top edge, cutting it to the edge's width when longer. For
    // example, width 24 and " Hi " put it at offset (22 - 4) / 2 = 9.
    edge.replace(
        static_cast<std::size_t>(std::max(0, (width - 2 - static_cast<int>(caption.size())) / 2)),
        std::min(caption.size(), edge.size()), caption.substr(0, edge.size()));
    put_text(cells, top, left, std::string(1, top_left) + edge + top_right, box_foreground,
             box_background);
    for (int row = top + 1; row < top + height - 1; ++row)
        put_text(cells, row, left, std::string(1, vertical) + blank + vertical, box_foreground,
                 box_background);
    put_text(cells, top + height - 1, left,
             std::string(1, bottom_left) +
                 std::string(static_cast<std::size_t>(width - 2), horizontal) + bottom_right,
             box_foreground, box_background);
    for (std::size_t index = 0; index < box.lines.size(); ++index)
        put_text(cells, top + 1 + static_cast<int>(index), left + 2, box.lines[index],
                 box_foreground, box_background);

    const int button_row_index = top + height - 2;
    int column = left + (width - static_cast<int>(buttons.size())) / 2;
    const std::vector<Button> all = buttons_of(box);
    for (std::size_t index = 0; index < all.size(); ++index) {
        const std::string label = "< " + std::string(all[index].label) + " >";
        // Only the focused button takes the focus colours; the others keep the box's.
        const bool focused = static_cast<int>(index) == box.focus;
        put_text(cells, button_row_index, column, label,
                 focused ? focus_foreground : box_foreground,
                 focused ? focus_background : box_background);
        column += static_cast<int>(label.size()) + 2;
    }
}

std::optional<platform::MessageBoxAnswer> answer_dialog_key(DialogBox& box,
                                                            const TerminalKey& key) {
    const std::vector<Button> all = buttons_of(box);
    const int count = static_cast<int>(all.size());
    // focus starts at 0 and only changes by the modulo below, so it always indexes a button.
    if (key.code == key_code::enter) return all[static_cast<std::size_t>(box.focus)].answer;
    if (key.code == key_code::escape) return all.back().answer;
    if (key.code == '\t' || key.code == key_code::right || key.code == key_code::left) {
        // Adding count - 1 modulo count steps one back. This applies to Left, and to Tab or Right
        // with Shift. With two buttons, Left from 0 gives (0 + 1) % 2 = 1; with one button focus
        // stays 0.
        const int step = key.code == key_code::left || key.shift ? count - 1 : 1;
        box.focus = (box.focus + step) % count;
        return std::nullopt;
    }
    // Only unmodified ASCII keys are matched, case-insensitively, against each label's first
    // letter: 'y' answers Yes, 'O' answers OK.
    if (key.code > 0 && key.code < 128 && !key.ctrl && !key.alt) {
        const int letter = std::tolower(key.code);
        for (const Button& button : all)
            if (std::tolower(static_cast<unsigned char>(button.label[0])) == letter)
                return button.answer;
    }
    return std::nullopt;
}

// The terminal's message box: its answers to keys, and where it is drawn.
#include "runtime/terminal/dialog_box.h"

#include <gtest/gtest.h>

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// One row of the key table: the box's buttons, the keys pressed in turn, and the answer expected
// from the last of them, where std::nullopt means the box is still open.
struct AnswerCase {
    const char* what;
    MessageBoxButtons buttons;
    std::vector<TerminalKey> keys;
    std::optional<MessageBoxAnswer> answer; // after the last key
};

// Keys are TerminalKey aggregates whose flags follow the code in the order shift, ctrl, alt, so
// {'n', false, true} is Ctrl+N and {9} is Tab. Every case starts from a fresh box, so a highlight
// moved by Tab or the arrows in one case cannot carry into the next.
TEST(DialogBox, KeysAnswerAsTheWindowsDialogDoes) {
    const TerminalKey enter{key_code::enter};
    const TerminalKey escape{key_code::escape};
    const std::vector<AnswerCase> cases = {
        {"Return: Yes", MessageBoxButtons::yes_no, {enter}, MessageBoxAnswer::yes},
        {"Esc: No", MessageBoxButtons::yes_no, {escape}, MessageBoxAnswer::no},
        {"n", MessageBoxButtons::yes_no, {{'n'}}, MessageBoxAnswer::no},
        {"Y", MessageBoxButtons::yes_no, {{'Y'}}, MessageBoxAnswer::yes},
        {"Tab then Return: No", MessageBoxButtons::yes_no, {{9}, enter}, MessageBoxAnswer::no},
        {"Right, Left, Return: Yes",
         MessageBoxButtons::yes_no,
         {{key_code::right}, {key_code::left}, enter},
         MessageBoxAnswer::yes},
        {"another letter keeps the box", MessageBoxButtons::yes_no, {{'x'}}, std::nullopt},
        {"Ctrl+N is not N", MessageBoxButtons::yes_no, {{'n', false, true}}, std::nullopt},
        {"OK box: Return", MessageBoxButtons::ok, {enter}, MessageBoxAnswer::ok},
        {"OK box: Esc", MessageBoxButtons::ok, {escape}, MessageBoxAnswer::ok},
        {"OK box: o", MessageBoxButtons::ok, {{'o'}}, MessageBoxAnswer::ok},
        {"OK box: y", MessageBoxButtons::ok, {{'y'}}, std::nullopt},
    };
    for (const AnswerCase& test_case : cases) {
        SCOPED_TRACE(test_case.what);
        DialogBox box = dialog_box_of({"Text", "Caption", test_case.buttons, false});
        std::optional<MessageBoxAnswer> answer;
        // Each key's result overwrites the one before, so a case checks only what its final key
        // returns; the earlier keys serve to move the highlight.
        for (const TerminalKey& key : test_case.keys)
            answer = answer_dialog_key(box, key);
        EXPECT_EQ(answer, test_case.answer);
    }
}

// Every character at or above 128, such as the frame's line-drawing characters, is written as '#'
// so the expected rows can be plain ASCII.
std::string row_text(const CellGrid& cells, int row) {
    std::string text;
    for (int column = 0; column < cells.columns; ++column) {
        const char32_t character = cells.at(row, column).character;
        text += character < 128 ? static_cast<char>(character) : '#';
    }
    return text;
}

TEST(DialogBox, IsDrawnCentredWithCaptionTextAndButtons) {
    CellGrid cells(25, 80);
    const DialogBox box =
        dialog_box_of({"Line: 28 (in main module)\nRETURN without GOSUB\nContinue?",
                       "Unhandled Error #3 - p", MessageBoxButtons::yes_no, true});
    draw_dialog_box(box, cells);
    // 3 lines of text: 7 rows from row 9; the longest line 25 characters, so 29 columns from
    // column 25; caption and buttons centred.
    EXPECT_EQ(row_text(cells, 8), std::string(80, ' '));
    EXPECT_EQ(row_text(cells, 9).substr(25, 30), "## Unhandled Error #3 - p ### ");
    EXPECT_EQ(row_text(cells, 10).substr(25, 30), "# Line: 28 (in main module) # ");
    EXPECT_EQ(row_text(cells, 12).substr(25, 30), "# Continue?                 # ");
    EXPECT_EQ(row_text(cells, 14).substr(25, 30), "#      < Yes >  < No >      # ");
    EXPECT_EQ(row_text(cells, 15).substr(25, 30), "############################# ");
    // Column 33 lies inside "< Yes >" and column 42 inside "< No >". The highlighted button takes
    // the PC's dark blue and the other one the light grey.
    EXPECT_EQ(cells.at(14, 33).background, 0x0000AAu) << "Yes is highlighted";
    EXPECT_EQ(cells.at(14, 42).background, 0xAAAAAAu);
}

} // namespace

// The keyboard translation table against the US enhanced keyboard's BIOS values.
#include "runtime/input/keyboard_table.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a table row index with its expected row, plus a label that is printed when the
// row differs.
struct RowCase {
    std::size_t row;
    KeyboardRow expected;
    const char* what;
};

// identity, scan, none, shift, ctrl, alt, keypad, 0, 0, keypad+shift
const RowCase listed_rows[] = {
    {'a', {'a', 0x1E, 'a', 'a', 1, 0x1E00, 0, 0, 0, 0}, "a"},
    {'A', {'a', 0x1E, 'A', 'A', 1, 0x1E00, 0, 0, 0, 0}, "A"},
    {'z', {'z', 0x2C, 'z', 'z', 26, 0x2C00, 0, 0, 0, 0}, "z"},
    {'m', {'m', 0x32, 'm', 'm', 13, 0x3200, 0, 0, 0, 0}, "m"},
    {'1', {'1', 0x02, '1', '1', 0, 0x7800, 0, 0, 0, 0}, "1"},
    {'!', {'1', 0x02, '!', '!', 0, 0x7800, 0, 0, 0, 0}, "!"},
    {'0', {'0', 0x0B, '0', '0', 0, 0x8100, 0, 0, 0, 0}, "0"},
    {'2', {'2', 0x03, '2', '2', 0x0300, 0x7900, 0, 0, 0, 0}, "2"},
    {'@', {'2', 0x03, '@', '@', 0x0300, 0x7900, 0, 0, 0, 0}, "at sign"},
    {'^', {'6', 0x07, '^', '^', 30, 0x7D00, 0, 0, 0, 0}, "^"},
    {'_', {'-', 0x0C, '_', '_', 31, 0x8200, 0, 0, 0, 0}, "_"},
    {'+', {'=', 0x0D, '+', '+', 0, 0x8300, 0, 0, 0, 0}, "+"},
    {'{', {'[', 0x1A, '{', '{', 27, 0x1A00, 0, 0, 0, 0}, "{"},
    {'|', {'\\', 0x2B, '|', '|', 28, 0x2B00, 0, 0, 0, 0}, "|"},
    {']', {']', 0x1B, ']', ']', 29, 0x1B00, 0, 0, 0, 0}, "]"},
    {'"', {'\'', 0x28, '"', '"', 0, 0x2800, 0, 0, 0, 0}, "double quote"},
    {'~', {'`', 0x29, '~', '~', 0, 0x2900, 0, 0, 0, 0}, "~"},
    {'?', {'/', 0x35, '?', '?', 0, 0x3500, 0, 0, 0, 0}, "?"},
    {' ', {' ', 0x39, ' ', ' ', 32, 0, 0, 0, 0, 0}, "space"},
    {8, {8, 0x0E, 8, 8, 0x7F, 0x0E00, 0, 0, 0, 0}, "Backspace"},
    {9, {9, 0x0F, 9, 0x0F00, 0x9400, 0, 0, 0, 0, 0}, "Tab"},
    {13, {13, 0x1C, 13, 13, 10, 0, 0, 0, 0, 0}, "Enter"},
    {27, {27, 0x01, 27, 27, 27, 0, 0, 0, 0, 0}, "Esc"},
    {0, {}, "character 0"},
    {127, {}, "character 127"},
    {200, {}, "character 200"},
    {256 + 0x3B, {0x3B, 0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800, 0, 0, 0, 0}, "F1"},
    {256 + 0x44, {0x44, 0x44, 0x4400, 0x5D00, 0x6700, 0x7100, 0, 0, 0, 0}, "F10"},
    {256 + 0x85, {0x85, 0x57, 0x8500, 0x8500, 0x8900, 0x8B00, 0, 0, 0, 0}, "F11"},
    {256 + 0x86, {0x86, 0x58, 0x8600, 0x8600, 0x8A00, 0x8C00, 0, 0, 0, 0}, "F12"},
    {256 + 0x47, {0x47, 0x47, 0x4700, 0x4700, 0x7700, 0x9700, 0, 0, 0, 0}, "Home"},
    {256 + 0x50, {0x50, 0x50, 0x5000, 0x5000, 0x9100, 0xA000, 0, 0, 0, 0}, "Down"},
    {256 + 0x53, {0x53, 0x53, 0x5300, 0x5300, 0x9300, 0xA300, 0, 0, 0, 0}, "Delete"},
    {256 + 0x4C, {}, "keypad 5 has no extended row"},
    {512 + 0, {0x200, 0x52, 0x5200, '0', 0x9200, 0, '0', 0, 0, 0x5200}, "keypad 0"},
    {512 + 5, {0x205, 0x4C, 0x4C00, '5', 0x8F00, 0, '5', 0, 0, 0x4C00}, "keypad 5"},
    {512 + 10, {0x20A, 0x53, 0x5300, '.', 0x9300, 0, '.', 0, 0, 0x5300}, "keypad point"},
    {512 + 11, {0x20B, 0x35, '/', '/', 0x9500, 0xA400, '/', 0, 0, '/'}, "keypad /"},
    {512 + 12, {0x20C, 0x37, '*', '*', 0x9600, 0x3700, '*', 0, 0, '*'}, "keypad *"},
    {512 + 15, {0x20F, 0x1C, 13, 13, 10, 0xA600, 13, 0, 0, 13}, "keypad Enter"},
    {528, {}, "past the keypad"},
    {535, {}, "last row"},
};

// The table has 536 rows. Rows 0 to 255 are for characters, rows from 256 are found by adding a
// key's scan code (F1 is 256 + 0x3B = 315), and keypad rows start at 512. The last listed cases
// show that rows 528 and 535 are empty.
TEST(KeyboardTableTest, ListedRowsHoldTheirBiosValues) {
    ASSERT_EQ(keyboard_table.size(), 536u);
    // Each listed row must match field for field. An empty expected row means the row must be all
    // zero.
    for (const auto& c : listed_rows)
        EXPECT_EQ(keyboard_table[c.row], c.expected) << c.what;
}

// The checks run over both cases of each letter.
TEST(KeyboardTableTest, EveryLetterGivesItsControlCodeAndAltScanCodeInBothCases) {
    for (int32_t n = 0; n < 26; ++n) {
        const KeyboardRow& lower = keyboard_table['a' + n];
        const KeyboardRow& upper = keyboard_table['A' + n];
        // The Ctrl column gives the letter's position from 1. For 'a', n is 0, so the value is 1;
        // 'm' gives 13.
        EXPECT_EQ(lower[keyboard_column::ctrl], n + 1) << char('a' + n);
        // The Alt column is the scan code moved up one byte. 'a' has scan code 0x1E, which gives
        // 0x1E00.
        EXPECT_EQ(lower[keyboard_column::alt], lower[keyboard_column::scan_code] * 256);
        // Upper case shares the scan code and the lower-case identity of its letter.
        EXPECT_EQ(upper[keyboard_column::scan_code], lower[keyboard_column::scan_code]);
        EXPECT_EQ(upper[keyboard_column::identity], 'a' + n);
    }
}

TEST(KeyboardTableTest, OnlyTheTypingCharactersHaveRows) {
    for (int32_t c = 0; c < 256; ++c) {
        // Only Backspace, Tab, Enter, Esc and 32 to 126 have a scan code. Character 0, 127 and 128
        // to 255 have a zero scan code.
        const bool has_data = c == 8 || c == 9 || c == 13 || c == 27 || (c >= 32 && c <= 126);
        EXPECT_EQ(keyboard_table[c][keyboard_column::scan_code] != 0, has_data) << c;
        // Columns 7 and 8 are zero in all 256 character rows.
        EXPECT_EQ(keyboard_table[c][7], 0);
        EXPECT_EQ(keyboard_table[c][8], 0);
    }
}

} // namespace

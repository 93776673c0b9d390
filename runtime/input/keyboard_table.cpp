// The keyboard translation table, built at compile time from the keys of a US layout.
#include "runtime/input/keyboard_table.h"

#include <string_view>

namespace {

using Table = std::array<KeyboardRow, keyboard_table_rows>;

// One physical key that types characters: its scan code, its two characters and the BIOS
// values it gives with Ctrl and Alt (the same for both characters).
struct CharacterKey {
    int32_t scan_code;
    char plain;
    char shifted;
    int32_t with_ctrl;
    int32_t with_alt;
};

constexpr int32_t alt_scan(int32_t scan_code) {
    return scan_code * 256;
}

constexpr CharacterKey character_keys[] = {
    {0x02, '1', '!', 0, 0x7800},          {0x03, '2', '@', 0x0300, 0x7900},
    {0x04, '3', '#', 0, 0x7A00},          {0x05, '4', '$', 0, 0x7B00},
    {0x06, '5', '%', 0, 0x7C00},          {0x07, '6', '^', 30, 0x7D00},
    {0x08, '7', '&', 0, 0x7E00},          {0x09, '8', '*', 0, 0x7F00},
    {0x0A, '9', '(', 0, 0x8000},          {0x0B, '0', ')', 0, 0x8100},
    {0x0C, '-', '_', 31, 0x8200},         {0x0D, '=', '+', 0, 0x8300},
    {0x1A, '[', '{', 27, alt_scan(0x1A)}, {0x1B, ']', '}', 29, alt_scan(0x1B)},
    {0x27, ';', ':', 0, alt_scan(0x27)},  {0x28, '\'', '"', 0, alt_scan(0x28)},
    {0x29, '`', '~', 0, alt_scan(0x29)},  {0x2B, '\\', '|', 28, alt_scan(0x2B)},
    {0x33, ',', '<', 0, alt_scan(0x33)},  {0x34, '.', '>', 0, alt_scan(0x34)},
    {0x35, '/', '?', 0, alt_scan(0x35)},  {0x39, ' ', ' ', 32, 0},
};

// Letters in keyboard order with the scan code of their first letter.
constexpr struct {
    std::string_view letters;
    int32_t first_scan_code;
} letter_rows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};

// Backspace, Tab, Enter and Esc: no Shift character of their own.
constexpr struct {
    int32_t character;
    int32_t scan_code;
    int32_t with_shift;
    int32_t with_ctrl;
    int32_t with_alt;
} control_keys[] = {
    {8, 0x0E, 8, 0x7F, 0x0E00},
    {9, 0x0F, 0x0F00, 0x9400, 0},
    {13, 0x1C, 13, 10, 0},
    {27, 0x01, 27, 27, 0},
};

struct ExtendedKey {
    int32_t high_byte;
    int32_t scan_code;
    int32_t none, shift, ctrl, alt;
};

constexpr ExtendedKey editing_keys[] = {
    {0x85, 0x57, 0x8500, 0x8500, 0x8900, 0x8B00}, // F11
    {0x86, 0x58, 0x8600, 0x8600, 0x8A00, 0x8C00}, // F12
    {0x47, 0x47, 0x4700, 0x4700, 0x7700, 0x9700}, // Home
    {0x48, 0x48, 0x4800, 0x4800, 0x8D00, 0x9800}, // Up
    {0x49, 0x49, 0x4900, 0x4900, 0x8400, 0x9900}, // PgUp
    {0x4B, 0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00}, // Left
    {0x4D, 0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00}, // Right
    {0x4F, 0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00}, // End
    {0x50, 0x50, 0x5000, 0x5000, 0x9100, 0xA000}, // Down
    {0x51, 0x51, 0x5100, 0x5100, 0x7600, 0xA100}, // PgDn
    {0x52, 0x52, 0x5200, 0x5200, 0x9200, 0xA200}, // Insert
    {0x53, 0x53, 0x5300, 0x5300, 0x9300, 0xA300}, // Delete
};

// Keypad rows in the order 0-9 . / * - + Enter.
constexpr struct {
    int32_t scan_code, none, shift, ctrl, alt, keypad, keypad_shift;
} keypad_keys[] = {
    {0x52, 0x5200, '0', 0x9200, 0, '0', 0x5200}, {0x4F, 0x4F00, '1', 0x7500, 0, '1', 0x4F00},
    {0x50, 0x5000, '2', 0x9100, 0, '2', 0x5000}, {0x51, 0x5100, '3', 0x7600, 0, '3', 0x5100},
    {0x4B, 0x4B00, '4', 0x7300, 0, '4', 0x4B00}, {0x4C, 0x4C00, '5', 0x8F00, 0, '5', 0x4C00},
    {0x4D, 0x4D00, '6', 0x7400, 0, '6', 0x4D00}, {0x47, 0x4700, '7', 0x7700, 0, '7', 0x4700},
    {0x48, 0x4800, '8', 0x8D00, 0, '8', 0x4800}, {0x49, 0x4900, '9', 0x8400, 0, '9', 0x4900},
    {0x53, 0x5300, '.', 0x9300, 0, '.', 0x5300}, {0x35, '/', '/', 0x9500, 0xA400, '/', '/'},
    {0x37, '*', '*', 0x9600, 0x3700, '*', '*'},  {0x4A, '-', '-', 0x8E00, 0x4A00, '-', '-'},
    {0x4E, '+', '+', 0x9000, 0x4E00, '+', '+'},  {0x1C, 13, 13, 10, 0xA600, 13, 13},
};

constexpr KeyboardRow row(int32_t identity, int32_t scan_code, int32_t none, int32_t shift,
                          int32_t ctrl, int32_t alt, int32_t keypad = 0, int32_t keypad_shift = 0) {
    return {identity, scan_code, none, shift, ctrl, alt, keypad, 0, 0, keypad_shift};
}

// Both characters of a key get a row naming the plain character; each holds itself in the
// None and Shift columns, since the window already reports the shifted character.
constexpr void add_character_key(Table& table, const CharacterKey& key) {
    for (char typed : {key.plain, key.shifted}) {
        const auto c = static_cast<unsigned char>(typed);
        table[c] = row(static_cast<unsigned char>(key.plain), key.scan_code, c, c, key.with_ctrl,
                       key.with_alt);
    }
}

constexpr Table build_keyboard_table() {
    Table table{};
    for (const auto& key : character_keys)
        add_character_key(table, key);
    for (const auto& keys : letter_rows) {
        for (std::size_t i = 0; i < keys.letters.size(); ++i) {
            const char lower = keys.letters[i];
            const int32_t scan_code = keys.first_scan_code + static_cast<int32_t>(i);
            add_character_key(table, {scan_code, lower, static_cast<char>(lower - 'a' + 'A'),
                                      lower - 'a' + 1, alt_scan(scan_code)});
        }
    }
    for (const auto& key : control_keys) {
        table[key.character] = row(key.character, key.scan_code, key.character, key.with_shift,
                                   key.with_ctrl, key.with_alt);
    }
    for (int32_t n = 0; n < 10; ++n) { // F1-F10
        const int32_t high_byte = 0x3B + n;
        table[keyboard_extended_rows + high_byte] =
            row(high_byte, high_byte, high_byte * 256, (0x54 + n) * 256, (0x5E + n) * 256,
                (0x68 + n) * 256);
    }
    for (const auto& key : editing_keys) {
        table[keyboard_extended_rows + key.high_byte] =
            row(key.high_byte, key.scan_code, key.none, key.shift, key.ctrl, key.alt);
    }
    for (std::size_t n = 0; n < std::size(keypad_keys); ++n) {
        const auto& key = keypad_keys[n];
        table[keyboard_keypad_rows + n] =
            row(0x200 + static_cast<int32_t>(n), key.scan_code, key.none, key.shift, key.ctrl,
                key.alt, key.keypad, key.keypad_shift);
    }
    return table;
}

} // namespace

constinit const std::array<KeyboardRow, keyboard_table_rows> keyboard_table =
    build_keyboard_table();

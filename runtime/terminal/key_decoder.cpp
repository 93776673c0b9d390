// The mapping from what ncurses decodes to the key codes the key pipeline takes.
#include "runtime/terminal/key_decoder.h"

#include "runtime/terminal/cp437_output.h"

#include <curses.h>

#include <array>
#include <utility>

namespace {

// Delete is 127; Ctrl+A to Ctrl+Z arrive as characters 1 to 26.
constexpr char32_t line_feed = 10;
constexpr char32_t delete_character = 127;
constexpr char32_t ctrl_letter_first = 1;
constexpr char32_t ctrl_letter_last = 26;
constexpr int function_keys_per_set = 12;

// The keys whose terminfo names ("kUP", "kDC"...) carry xterm's modifier digit when a
// modifier is held: "kUP5" is Ctrl+Up.
constexpr std::array<std::pair<std::string_view, KeyCode>, 10> modified_key_names{{
    {"kUP", key_code::up},
    {"kDN", key_code::down},
    {"kLFT", key_code::left},
    {"kRIT", key_code::right},
    {"kHOM", key_code::home},
    {"kEND", key_code::end},
    {"kIC", key_code::insert},
    {"kDC", key_code::delete_key},
    {"kPRV", key_code::page_up},
    {"kNXT", key_code::page_down},
}};

// Entries with true as their second field carry Shift. The keypad's KEY_A1 and KEY_C3 corners map
// to Home and Page Down.
constexpr std::array<std::pair<int, TerminalKey>, 26> plain_keys{{
    {KEY_UP, {key_code::up}},
    {KEY_DOWN, {key_code::down}},
    {KEY_LEFT, {key_code::left}},
    {KEY_RIGHT, {key_code::right}},
    {KEY_HOME, {key_code::home}},
    {KEY_END, {key_code::end}},
    {KEY_IC, {key_code::insert}},
    {KEY_DC, {key_code::delete_key}},
    {KEY_PPAGE, {key_code::page_up}},
    {KEY_NPAGE, {key_code::page_down}},
    {KEY_BACKSPACE, {key_code::backspace}},
    {KEY_ENTER, {key_code::enter}},
    {KEY_B2, {key_code::keypad_centre}},
    {KEY_BTAB, {key_code::tab, true}},
    {KEY_SR, {key_code::up, true}},
    {KEY_SF, {key_code::down, true}},
    {KEY_SLEFT, {key_code::left, true}},
    {KEY_SRIGHT, {key_code::right, true}},
    {KEY_SHOME, {key_code::home, true}},
    {KEY_SEND, {key_code::end, true}},
    {KEY_SIC, {key_code::insert, true}},
    {KEY_SDC, {key_code::delete_key, true}},
    {KEY_SPREVIOUS, {key_code::page_up, true}},
    {KEY_SNEXT, {key_code::page_down, true}},
    {KEY_A1, {key_code::home}},
    {KEY_C3, {key_code::page_down}},
}};

// F1-F12 as the BIOS numbers them: F1-F10 are consecutive, F11 and F12 came later.
KeyCode function_key_code(int number) {
    // F1 to F10 are spaced 0x100 apart from f1: F3 is f1 + 0x200.
    if (number <= 10) return key_code::f1 + (number - 1) * 0x100;
    return number == 11 ? key_code::f11 : key_code::f12;
}

// xterm's modifier digit: 1 + (1 shift, 2 alt, 4 ctrl).
TerminalKey with_modifier_digit(KeyCode code, int digit) {
    // Subtracts 1 and reads the bits. TerminalKey's fields run shift, ctrl, alt, so bit 4 fills
    // ctrl and bit 2 alt. Digit 5 gives Ctrl; digit 6 gives Shift+Ctrl.
    const int bits = digit - 1;
    return {code, (bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

// F13-F60 are F1-F12 with modifiers, in sets of twelve as xterm's terminfo numbers them:
// Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift.
std::optional<TerminalKey> function_key(int number) {
    // One digit per set after the first. Number 13 is set 1, F1 with digit 2 (Shift+F1). Number 25
    // is set 2, Ctrl+F1. Sets past the fifth give nothing.
    constexpr std::array<int, 5> set_digits = {2, 5, 6, 3, 4};
    const int set = (number - 1) / function_keys_per_set;
    const KeyCode code = function_key_code((number - 1) % function_keys_per_set + 1);
    if (set == 0) return TerminalKey{code};
    if (set - 1 >= static_cast<int>(set_digits.size())) return std::nullopt;
    return with_modifier_digit(code, set_digits[static_cast<std::size_t>(set - 1)]);
}

} // namespace

std::optional<TerminalKey> key_of_character(char32_t character) {
    // These checks come before the Ctrl+letter range, so Backspace (^H), Tab, and Enter as ^M or
    // ^J, which all lie in 1 to 26, keep their own keys.
    if (character == delete_character || character == key_code::backspace)
        return TerminalKey{key_code::backspace};
    if (character == '\r' || character == line_feed) return TerminalKey{key_code::enter};
    if (character == static_cast<char32_t>(key_code::tab)) return TerminalKey{key_code::tab};
    if (character == static_cast<char32_t>(key_code::escape)) return TerminalKey{key_code::escape};
    if (character >= ctrl_letter_first && character <= ctrl_letter_last)
        return TerminalKey{static_cast<KeyCode>('a' + character - ctrl_letter_first), false, true};
    if (character >= ' ' && character < delete_character)
        return TerminalKey{static_cast<KeyCode>(character)};
    // Only code page 437 bytes of 128 and up are taken. A character whose byte is below 128 and
    // not handled above gives nothing.
    if (const std::optional<uint8_t> byte = cp437_of_unicode(character); byte && *byte >= 128)
        return TerminalKey{*byte};
    return std::nullopt;
}

std::optional<TerminalKey> key_of_function_key(int key, std::string_view name) {
    // ncurses numbers F keys from KEY_F0, so KEY_F(13) becomes function_key(13), which is
    // Shift+F1.
    if (key >= KEY_F(1) && key <= KEY_F(63)) return function_key(key - KEY_F0);
    for (const auto& [number, terminal_key] : plain_keys)
        if (number == key) return terminal_key;
    // The name must be a base plus exactly one digit from 2 to 8. "kUP5" is Ctrl+Up; "kUP" alone
    // or "kUP10" fall through to nothing.
    for (const auto& [base, code] : modified_key_names) {
        if (name.size() != base.size() + 1 || !name.starts_with(base)) continue;
        const char digit = name.back();
        if (digit >= '2' && digit <= '8') return with_modifier_digit(code, digit - '0');
    }
    return std::nullopt;
}

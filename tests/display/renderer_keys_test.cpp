// The window's key mapping: what the key pipeline receives for each FreeGLUT key.
#include "runtime/display/window_keys.h"

#include "runtime/input/key_codes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One FreeGLUT character callback: the character, the modifiers held, and the code the pipeline
// must receive.
struct CharacterCase {
    const char* name;
    unsigned char character;
    HeldModifiers modifiers;
    WindowKeyCode expected;
};

// With Ctrl, codes 1..26 turn back into letters, lower case unless Shift is held, so 1 becomes 'a'
// and 26 becomes 'z'. The exceptions are 10, which becomes Enter, and 13, which is Enter only
// while Enter is held and 'm' otherwise. Escape and Delete keep their key codes, and codes such as
// 9, 10 and 0x82 pass unchanged without Ctrl.
TEST(RendererKeys, CharacterKeys) {
    const CharacterCase cases[] = {
        {"Ctrl+A arrives as a", 1, {.ctrl = true}, 'a'},
        {"Ctrl+Shift+A arrives as A", 1, {.ctrl = true, .shift = true}, 'A'},
        {"Ctrl+Z", 26, {.ctrl = true}, 'z'},
        {"Ctrl+Enter arrives as Enter", 10, {.ctrl = true}, key_code::enter},
        {"Ctrl+Shift+Enter", 10, {.ctrl = true, .shift = true}, key_code::enter},
        {"Ctrl+Enter reported as 13 with Enter down",
         13,
         {.ctrl = true, .enter = true},
         key_code::enter},
        {"Ctrl+M", 13, {.ctrl = true}, 'm'},
        {"Enter without Ctrl", 13, {}, key_code::enter},
        {"Ctrl+Escape is no letter", 27, {.ctrl = true}, key_code::escape},
        {"Ctrl+H, which Backspace also gives with Ctrl", 8, {.ctrl = true}, 'h'},
        {"Tab without Ctrl stays Tab", 9, {}, 9},
        {"line feed without Ctrl stays", 10, {}, 10},
        {"Delete", 127, {}, key_code::delete_key},
        {"Ctrl+Delete", 127, {.ctrl = true}, key_code::delete_key},
        {"a plain letter", 'q', {.shift = true}, 'q'},
        {"a code page 437 character", 0x82, {}, 0x82},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(character_key_code(c.character, c.modifiers), c.expected);
    }
}

// FreeGLUT's special key numbers as FreeGLUT 3.4 reports them on X11 (probed under Xvfb with
// XTest key events), each with the key the pipeline must receive for it.
struct SpecialCase {
    // The key's name, printed when a case fails.
    const char* key;
    // The special-key number FreeGLUT reports.
    int reported;
    // nullopt where the mapping must deliver nothing for that key.
    std::optional<KeyCode> expected;
};

// F1..F12 arrive as 0x01..0x0C and the cursor and edit keys as 0x64..0x6C. Shift, Ctrl and Alt
// arrive as 0x70..0x75, left before right. 0x6D..0x6F map to no key.
TEST(RendererKeys, SpecialKeysReachThePipelineAsTheKeyPressed) {
    const SpecialCase cases[] = {
        {"F1", 0x01, key_code::f1},
        {"F2", 0x02, key_code::f2},
        {"F3", 0x03, key_code::f3},
        {"F4", 0x04, key_code::f4},
        {"F5", 0x05, key_code::f5},
        {"F6", 0x06, key_code::f6},
        {"F7", 0x07, key_code::f7},
        {"F8", 0x08, key_code::f8},
        {"F9", 0x09, key_code::f9},
        {"F10", 0x0A, key_code::f10},
        {"F11", 0x0B, key_code::f11},
        {"F12", 0x0C, key_code::f12},
        {"Left", 0x64, key_code::left},
        {"Up", 0x65, key_code::up},
        {"Right", 0x66, key_code::right},
        {"Down", 0x67, key_code::down},
        {"Page Up", 0x68, key_code::page_up},
        {"Page Down", 0x69, key_code::page_down},
        {"Home", 0x6A, key_code::home},
        {"End", 0x6B, key_code::end},
        {"Insert", 0x6C, key_code::insert},
        {"left Shift", 0x70, key_code::left_shift},
        {"right Shift", 0x71, key_code::right_shift},
        {"left Ctrl", 0x72, key_code::left_ctrl},
        {"right Ctrl", 0x73, key_code::right_ctrl},
        {"left Alt", 0x74, key_code::left_alt},
        {"right Alt", 0x75, key_code::right_alt},
        // Num Lock is followed through the system's lock states, not here; Delete arrives as
        // a character.
        {"Num Lock", 0x6D, std::nullopt},
        {"keypad 5 without Num Lock", 0x6E, std::nullopt},
        {"Delete as a special key", 0x6F, std::nullopt},
    };
    for (const SpecialCase& c : cases)
        EXPECT_EQ(special_key_code(c.reported), c.expected)
            << c.key << ", reported as FreeGLUT special key " << c.reported;
}

} // namespace

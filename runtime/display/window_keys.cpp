// The FreeGLUT key to KeyCode mapping used by the window's keyboard callbacks.
#include "runtime/display/window_keys.h"

#include "runtime/input/key_codes.h"

#include <GL/freeglut.h>

#include <array>
#include <utility>

namespace {

// What FreeGLUT reports for some character keys: Ctrl+Enter as a line feed, Ctrl+A to Ctrl+Z as
// 1-26, Delete as the DEL character.
constexpr unsigned char ctrl_enter = 10;
// Ctrl+A arrives as 1 and Ctrl+Z as 26; character_key_code adds 'a' - 1 or 'A' - 1 to get the
// letter back.
constexpr unsigned char ctrl_letter_first = 1;
constexpr unsigned char ctrl_letter_last = 26;
constexpr unsigned char delete_character = 127;

// Searched front to back by special_key_code; any FreeGLUT special key not listed here yields
// nothing.
constexpr std::array<std::pair<int, WindowKeyCode>, 27> special_keys{{
    {GLUT_KEY_F1, key_code::f1},
    {GLUT_KEY_F2, key_code::f2},
    {GLUT_KEY_F3, key_code::f3},
    {GLUT_KEY_F4, key_code::f4},
    {GLUT_KEY_F5, key_code::f5},
    {GLUT_KEY_F6, key_code::f6},
    {GLUT_KEY_F7, key_code::f7},
    {GLUT_KEY_F8, key_code::f8},
    {GLUT_KEY_F9, key_code::f9},
    {GLUT_KEY_F10, key_code::f10},
    {GLUT_KEY_F11, key_code::f11},
    {GLUT_KEY_F12, key_code::f12},
    {GLUT_KEY_LEFT, key_code::left},
    {GLUT_KEY_UP, key_code::up},
    {GLUT_KEY_RIGHT, key_code::right},
    {GLUT_KEY_DOWN, key_code::down},
    {GLUT_KEY_PAGE_UP, key_code::page_up},
    {GLUT_KEY_PAGE_DOWN, key_code::page_down},
    {GLUT_KEY_HOME, key_code::home},
    {GLUT_KEY_END, key_code::end},
    {GLUT_KEY_INSERT, key_code::insert},
    {GLUT_KEY_SHIFT_L, key_code::left_shift},
    {GLUT_KEY_SHIFT_R, key_code::right_shift},
    {GLUT_KEY_CTRL_L, key_code::left_ctrl},
    {GLUT_KEY_CTRL_R, key_code::right_ctrl},
    {GLUT_KEY_ALT_L, key_code::left_alt},
    {GLUT_KEY_ALT_R, key_code::right_alt},
}};

} // namespace

WindowKeyCode character_key_code(unsigned char character, HeldModifiers modifiers) {
    if (modifiers.ctrl) {
        // Ctrl+Enter comes as 10, or as the Enter code, which Ctrl+M also produces; only when the
        // Enter key itself is held is that code taken as Enter.
        if (character == ctrl_enter || (character == key_code::enter && modifiers.enter))
            return key_code::enter;
        // Ctrl+C arrives as 3, and 3 + 'a' - 1 gives 'c', or 'C' with Shift held; a 13 without
        // Enter held lands here too and gives 'm'.
        if (character >= ctrl_letter_first && character <= ctrl_letter_last)
            return character + (modifiers.shift ? 'A' - 1 : 'a' - 1);
    }
    // DEL becomes the delete key with or without Ctrl; every other character passes through as its
    // own code.
    if (character == delete_character) return key_code::delete_key;
    return character;
}

std::optional<WindowKeyCode> special_key_code(int glut_key) {
    for (const auto& [key, code] : special_keys)
        if (key == glut_key) return code;
    return std::nullopt;
}

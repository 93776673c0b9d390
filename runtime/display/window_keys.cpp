// The FreeGLUT key to KeyCode mapping used by the window's keyboard callbacks.
#include "runtime/display/window_keys.h"

#include <GL/freeglut.h>

#include <array>
#include <utility>

namespace {

constexpr unsigned char ctrl_enter = 10;
constexpr unsigned char enter = 13;
constexpr unsigned char ctrl_letter_first = 1;
constexpr unsigned char ctrl_letter_last = 26;
constexpr unsigned char delete_character = 127;
constexpr WindowKeyCode delete_key = 0x5300;

constexpr std::array<std::pair<int, WindowKeyCode>, 27> special_keys{{
    {GLUT_KEY_F1, 0x3B00},      {GLUT_KEY_F2, 0x3C00},      {GLUT_KEY_F3, 0x3D00},
    {GLUT_KEY_F4, 0x3E00},      {GLUT_KEY_F5, 0x3F00},      {GLUT_KEY_F6, 0x4000},
    {GLUT_KEY_F7, 0x4100},      {GLUT_KEY_F8, 0x4200},      {GLUT_KEY_F9, 0x4300},
    {GLUT_KEY_F10, 0x4400},     {GLUT_KEY_F11, 0x8500},     {GLUT_KEY_F12, 0x8600},
    {GLUT_KEY_LEFT, 0x4B00},    {GLUT_KEY_UP, 0x4800},      {GLUT_KEY_RIGHT, 0x4D00},
    {GLUT_KEY_DOWN, 0x5000},    {GLUT_KEY_PAGE_UP, 0x4900}, {GLUT_KEY_PAGE_DOWN, 0x5100},
    {GLUT_KEY_HOME, 0x4700},    {GLUT_KEY_END, 0x4F00},     {GLUT_KEY_INSERT, 0x5200},
    {GLUT_KEY_SHIFT_L, 100304}, {GLUT_KEY_SHIFT_R, 100303}, {GLUT_KEY_CTRL_L, 100306},
    {GLUT_KEY_CTRL_R, 100305},  {GLUT_KEY_ALT_L, 100308},   {GLUT_KEY_ALT_R, 100307},
}};

} // namespace

WindowKeyCode character_key_code(unsigned char character, HeldModifiers modifiers) {
    if (modifiers.ctrl) {
        if (character == ctrl_enter || (character == enter && modifiers.enter)) return enter;
        if (character >= ctrl_letter_first && character <= ctrl_letter_last)
            return character + (modifiers.shift ? 'A' - 1 : 'a' - 1);
    }
    if (character == delete_character) return delete_key;
    return character;
}

std::optional<WindowKeyCode> special_key_code(int glut_key) {
    for (const auto& [key, code] : special_keys)
        if (key == glut_key) return code;
    return std::nullopt;
}

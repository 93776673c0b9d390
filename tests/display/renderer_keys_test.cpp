// The window's key mapping: what the key pipeline receives for each FreeGLUT key.
#include "runtime/display/window_keys.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

struct CharacterCase {
    const char* name;
    unsigned char character;
    HeldModifiers modifiers;
    WindowKeyCode expected;
};

TEST(RendererKeys, CharacterKeys) {
    const CharacterCase cases[] = {
        {"Ctrl+A arrives as a", 1, {.ctrl = true}, 97},
        {"Ctrl+Shift+A arrives as A", 1, {.ctrl = true, .shift = true}, 65},
        {"Ctrl+Z", 26, {.ctrl = true}, 'z'},
        {"Ctrl+Enter arrives as Enter", 10, {.ctrl = true}, 13},
        {"Ctrl+Shift+Enter", 10, {.ctrl = true, .shift = true}, 13},
        {"Ctrl+Enter reported as 13 with Enter down", 13, {.ctrl = true, .enter = true}, 13},
        {"Ctrl+M", 13, {.ctrl = true}, 'm'},
        {"Enter without Ctrl", 13, {}, 13},
        {"Ctrl+Escape is no letter", 27, {.ctrl = true}, 27},
        {"Ctrl+H, which Backspace also gives with Ctrl", 8, {.ctrl = true}, 'h'},
        {"Tab without Ctrl stays Tab", 9, {}, 9},
        {"line feed without Ctrl stays", 10, {}, 10},
        {"Delete", 127, {}, 0x5300},
        {"Ctrl+Delete", 127, {.ctrl = true}, 0x5300},
        {"a plain letter", 'q', {.shift = true}, 'q'},
        {"a code page 437 character", 0x82, {}, 0x82},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(character_key_code(c.character, c.modifiers), c.expected);
    }
}

TEST(RendererKeys, SpecialKeys) {
    const std::pair<int, std::optional<WindowKeyCode>> cases[] = {
        {GLUT_KEY_F1, 0x3B00},
        {GLUT_KEY_F10, 0x4400},
        {GLUT_KEY_F11, 0x8500},
        {GLUT_KEY_F12, 0x8600},
        {GLUT_KEY_LEFT, 0x4B00},
        {GLUT_KEY_UP, 0x4800},
        {GLUT_KEY_RIGHT, 0x4D00},
        {GLUT_KEY_DOWN, 0x5000},
        {GLUT_KEY_PAGE_UP, 0x4900},
        {GLUT_KEY_PAGE_DOWN, 0x5100},
        {GLUT_KEY_HOME, 0x4700},
        {GLUT_KEY_END, 0x4F00},
        {GLUT_KEY_INSERT, 0x5200},
        {GLUT_KEY_SHIFT_L, 100304},
        {GLUT_KEY_SHIFT_R, 100303},
        {GLUT_KEY_CTRL_L, 100306},
        {GLUT_KEY_CTRL_R, 100305},
        {GLUT_KEY_ALT_L, 100308},
        {GLUT_KEY_ALT_R, 100307},
        // Num Lock is followed by the display thread's lock-key polling, not here.
        {GLUT_KEY_NUM_LOCK, std::nullopt},
        {GLUT_KEY_BEGIN, std::nullopt},
        {GLUT_KEY_DELETE, std::nullopt},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(special_key_code(key), expected) << "FreeGLUT key " << key;
}

} // namespace

// The window's keyboard callbacks: FreeGLUT keys into the key pipeline.
#include "runtime/display/window_keys.h"

#include "platform/message_box.h"
#include "platform/x11_key_repeat.h"
#include "platform/x11_window_keys.h"
#include "runtime/input/held_keys.h"
#include "runtime/input/key_pipeline.h"

#include <GL/freeglut.h>

#include <array>

namespace {

constexpr unsigned char enter_character = 13;

// The code each character key went down as, so that its release names the same key even when
// the modifiers changed in between (Ctrl let go before the letter).
std::array<KeyCode, 256> pressed_as{};

// FreeGLUT's Shift flag is also set by Caps Lock, which must not make Ctrl+A an A. The held
// keys know the Shift keys themselves, in the order their events came.
bool shift_key_held() {
    return key_is_held(key_code::left_shift) != 0 || key_is_held(key_code::right_shift) != 0;
}

HeldModifiers held_modifiers(unsigned char character) {
    const bool ctrl = (glutGetModifiers() & GLUT_ACTIVE_CTRL) != 0;
    return {.ctrl = ctrl,
            .shift = shift_key_held(),
            .enter = ctrl && character == enter_character && platform::enter_key_held()};
}

// While a message box is up the window is disabled, as the owner of a modal dialog: a key
// typed into it is dropped, not kept for after the answer. Releases still pass, so that no key
// stays held.
bool input_disabled() {
    return platform::message_box_shown();
}

void character_down(unsigned char character, int, int) {
    if (input_disabled()) return;
    const KeyCode code = character_key_code(character, held_modifiers(character));
    pressed_as[character] = code;
    key_down(code);
}

void character_up(unsigned char character, int, int) {
    KeyCode code = pressed_as[character];
    if (code == 0) code = character_key_code(character, held_modifiers(character));
    pressed_as[character] = 0;
    key_up(code);
}

void special_down(int key, int, int) {
    if (input_disabled()) return;
    if (const std::optional<WindowKeyCode> code = special_key_code(key)) key_down(*code);
}

void special_up(int key, int, int) {
    if (const std::optional<WindowKeyCode> code = special_key_code(key)) key_up(*code);
}

KeyCode code_of(platform::WatchedKey key) {
    switch (key) {
    case platform::WatchedKey::pause:
        return key_code::pause;
    case platform::WatchedKey::ctrl_break:
        return key_code::ctrl_break;
    case platform::WatchedKey::scroll_lock:
        return key_code::scroll_lock_key;
    }
    return key_code::pause;
}

} // namespace

void deliver_watched_keys() {
    while (const std::optional<platform::WatchedKeyEvent> event =
               platform::take_watched_key_event()) {
        if (event->down && !input_disabled())
            key_down(code_of(event->key));
        else if (!event->down)
            key_up(code_of(event->key));
    }
}

void register_keyboard_callbacks() {
    platform::start_watching_window_keys();
    // A held key's repeats then come as presses alone: each passes through key_down while the
    // key stays held, and its one release comes when it is let go.
    platform::make_key_repeat_detectable();
    glutKeyboardFunc(character_down);
    glutKeyboardUpFunc(character_up);
    glutSpecialFunc(special_down);
    glutSpecialUpFunc(special_up);
}

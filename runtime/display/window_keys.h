// What the window's keyboard callbacks hand to the key pipeline for each FreeGLUT key.
#pragma once

#include <cstdint>
#include <optional>

using WindowKeyCode = int32_t; // a KeyCode of the key pipeline

struct HeldModifiers {
    bool ctrl = false;
    bool shift = false;
    bool enter = false; // the Enter key itself is down
};

// A character key as FreeGLUT reports it. With Ctrl held letters arrive as 1-26 and Enter
// as 10 or, on X11, as 13 like Ctrl+M; the pipeline wants the letter and Enter back.
WindowKeyCode character_key_code(unsigned char character, HeldModifiers modifiers);

// A FreeGLUT special key; nothing for the keys the runtime does not take from here.
std::optional<WindowKeyCode> special_key_code(int glut_key);

// Registers the key press and release callbacks, character keys then special keys, which
// hand every key to the key pipeline, and starts watching the keys FreeGLUT does not report.
// Window thread, while the window is being set up.
void register_keyboard_callbacks();

// Window thread, as it wakes: hands Pause, Ctrl+Break and Scroll Lock, seen
// since the last call, to the key pipeline.
void deliver_watched_keys();

// Keys FreeGLUT never reports on X11 (Pause, Ctrl+Break, Scroll Lock), every key's scan code and
// the pointer's raw motion, watched on a connection of the layer's own while the program window
// has the focus.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

enum class WatchedKey { pause, ctrl_break, scroll_lock };

struct WatchedKeyEvent {
    WatchedKey key;
    bool down;
};

// A key pressed or released, or the pointer moved by a distance, as the device reported it.
struct RawInputEvent {
    enum class Kind { key, relative_motion } kind;
    uint16_t scan_code = 0; // key: see scan_code_of_keycode
    bool down = false;      // key
    int32_t dx = 0;         // relative_motion
    int32_t dy = 0;
};

// Starts a thread that listens to raw key and motion events (XInput2) and, while the program
// window has the focus, queues the watched keys pressed or released, and every key and motion
// as a RawInputEvent. Ctrl+Pause is Ctrl+Break and reports only its press. The same thread
// receives the files dropped on the program window (dropped_files.h), with or without
// XInput2. False when the display or XInput2 is not there. Call once, after
// remember_program_window.
bool start_watching_window_keys();

// Has the watcher thread leave Xlib for good, waiting a quarter of a second at most: called by
// the thread that ends the process, before the exit-time finalizers tear down Xlib's extension
// state under a thread still reading events (seen as a crash at exit after Ctrl+Break).
void stop_watching_window_keys();

// Whether Enter (the main or the keypad one) is down right now: with Ctrl, X reports Enter as
// character 13 like Ctrl+M, and only the keyboard's state tells them apart.
bool enter_key_held();

// The next queued event of each kind, oldest first. Called by one thread only (the window
// thread).
std::optional<WatchedKeyEvent> take_watched_key_event();
std::optional<RawInputEvent> take_raw_input_event();

} // namespace platform

// Keys FreeGLUT never reports on X11 (Pause, Ctrl+Break, Scroll Lock), watched on a connection
// of the layer's own while the program window has the focus.
#pragma once

#include <optional>

namespace platform {

enum class WatchedKey { pause, ctrl_break, scroll_lock };

struct WatchedKeyEvent {
    WatchedKey key;
    bool down;
};

// Starts a thread that listens to raw key events (XInput2) and queues those of the watched
// keys pressed or released while the program window has the focus. Ctrl+Pause is Ctrl+Break
// and reports only its press. False when the display or XInput2 is not there. Call once,
// after remember_program_window.
bool start_watching_window_keys();

// Whether Enter (the main or the keypad one) is down right now: with Ctrl, X reports Enter as
// character 13 like Ctrl+M, and only the keyboard's state tells them apart.
bool enter_key_held();

// The next queued event, oldest first. Called by one thread only (the window thread).
std::optional<WatchedKeyEvent> take_watched_key_event();

} // namespace platform

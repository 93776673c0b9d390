// What the window manager does to the program window, watched on a connection of its own.
#pragma once

#include <cstdint>

namespace platform {

// Window thread, right after remember_program_window: opens the watch connection and asks
// the X server for the program window's structure and property events there. FreeGLUT's
// connection reads its own copies of the events it wants; this one misses none of them.
void watch_program_window();

// The watch connection's descriptor, for the window thread's wait; -1 without one.
int window_watch_descriptor();

// True when the watch connection has events read from the server but not yet taken.
bool window_watch_has_queued_events();

// What the watch connection saw since the last call.
struct WindowWatchNews {
    bool destroyed = false;          // the program window no longer exists
    bool fullscreen_changed = false; // _NET_WM_STATE gained or lost the full-screen state
    bool configure_answered = false; // a ConfigureNotify, real or the manager's synthetic one
};

// Window thread: drains the watch connection's events.
WindowWatchNews take_window_watch_news();

// Window thread: whether the window manager shows the program window full screen, as its
// _NET_WM_STATE said last.
bool window_manager_shows_fullscreen();

// Window thread: how many ConfigureNotify answers the watch connection has seen so far. A
// window manager answers every size request with one, even when it keeps the size (a
// maximized or tiled window), so a count that moved past the one at a request means the
// request was answered.
uint64_t configure_answer_count();

// Window thread: asks a running EWMH window manager, one that announces
// _NET_WM_STATE_FULLSCREEN, to add (on) or remove the full-screen state of the program window;
// false, and nothing sent, when no such window manager runs.
bool ask_window_manager_for_fullscreen(bool on);

// Any thread: the program window was destroyed by another client (its DestroyNotify, or an X
// error naming it as a window that does not exist).
bool program_window_destroyed();
void note_program_window_destroyed();

// True when `display` is the watch connection (an X error there comes from a look-up at a
// window manager that may have gone meanwhile).
bool is_window_manager_watch(const void* display);

} // namespace platform

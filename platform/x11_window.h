// The program window's native side on X11: its window id and its icon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Window thread, right after the window is created with its GL context current: records the
// X window id of the program window.
void remember_program_window();

// Window thread, right after remember_program_window: names the window's WM_CLASS after the
// program, as desktops match windows to their .desktop files (StartupWMClass): the instance
// is the executable's file name ("pourcentage"), the class the same with a capital first
// letter ("Pourcentage").
void set_program_window_class(const char* program_path);

// Window thread: takes the program window's close requests (WM_DELETE_WINDOW) out of the
// window system's queue before FreeGLUT reads them, since FreeGLUT destroys a window it sees
// one for; returns how many there were.
int take_close_requests();

// Window thread: waits until the window system has events for FreeGLUT or for the window watch
// (x11_window_manager.h), wake_window_thread was called, also_watched (when not -1) is
// readable or timeout_ms passed; true when it was woken.
bool wait_for_window_events(int timeout_ms, int also_watched = -1);

// Any thread: ends the window thread's current or next wait_for_window_events early. Does
// nothing before the window exists.
void wake_window_thread();

// Window thread, GL context current: copies the back buffer to the window and keeps the back
// buffer as it is. False when the GL driver cannot, or when the window is not width x height
// pixels right now (then the buffers must be swapped).
bool copy_back_buffer_to_window(int width, int height);

// A descriptor that becomes readable when wake_window_thread is called, made on first use; a
// window thread that waits without the window system (the terminal's) polls it, and reads it
// empty after each wake-up.
int window_thread_wake_descriptor();

// The program window's X id, once remember_program_window has run.
std::optional<uint64_t> program_window_id();

// A square 0xAARRGGBB picture, rows from the top.
struct IconPicture {
    int32_t size_px;
    std::span<const uint32_t> pixels; // size_px x size_px values
};

// Sets the window's _NET_WM_ICON to the given pictures, through the layer's own connection,
// so any thread may call it. False when the window is not known or the display cannot be
// opened.
bool set_program_window_icon(std::span<const IconPicture> pictures);

} // namespace platform

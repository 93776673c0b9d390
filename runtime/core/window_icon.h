// The window icon: the built-in pictures or images named by the module.
#pragma once

#include <cstdint>

// Flags of set_window_icon.
inline constexpr int32_t icon_handles_given = 1;
inline constexpr int32_t icon_small_handle_given = 2;

// Module thread. Gives the window its icon, waiting in 100 ms steps for the window to exist;
// returns at once when no window will be shown or an error is pending. Without handles the
// built-in pictures are used; with them, the large image (a negative image handle or a page
// number) and the small one, or the large one again when no small handle is given. A handle
// that names no image raises error 258, a text page error 5, and the icon stays as it was.
void set_window_icon(int64_t large_handle, int64_t small_handle, int32_t flags);

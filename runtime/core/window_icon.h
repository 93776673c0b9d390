// The window icon: the built-in pictures or images named by the module.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t icon_small_px = 16;
inline constexpr int32_t icon_large_px = 32;

// Built-in pictures, 0xAARRGGBB, rows from the top: a yellow "%" on a dark blue tile.
extern const std::array<uint32_t, icon_small_px * icon_small_px> default_icon_small_pixels;
extern const std::array<uint32_t, icon_large_px * icon_large_px> default_icon_large_pixels;

// Flags of set_window_icon.
inline constexpr int32_t icon_handles_given = 1;
inline constexpr int32_t icon_small_handle_given = 2;

// Module thread. Gives the window its icon, waiting in 100 ms steps for the window to exist;
// returns at once when no window will be shown or an error is pending. This build knows only
// the built-in pictures: images named by handles raise error 5.
void set_window_icon(int64_t large_handle, int64_t small_handle, int32_t flags);

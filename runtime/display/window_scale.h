// How many window pixels each frame pixel takes: from --scale, else from the screen's Xft.dpi.
#pragma once

#include <cstdint>
#include <optional>

// 1 for a screen of 96 dots per inch or less (or when unknown), else dpi / 96 rounded down,
// at most largest_window_scale.
int32_t window_scale_for_dpi(std::optional<double> dpi);

// The largest whole scale, at most `wanted` and at least 1, at which a frame of the given size
// fits in the area.
int32_t largest_scale_that_fits(int32_t wanted, int32_t frame_width, int32_t frame_height,
                                int32_t area_width, int32_t area_height);

// Before the runtime starts: the scale asked on the command line, 0 when none was.
void request_window_scale(int32_t scale);

// Window thread, once the display is open and before the window is made: settles the scale
// (window_state.window_scale) from the request or, without one, from the screen, reduced to
// the largest that fits the screen's work area with one line on standard error.
void settle_window_scale();

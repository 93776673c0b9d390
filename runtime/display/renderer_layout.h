// The renderer's geometry: where a frame lands in the window and what size the window should be.
#pragma once

#include <cstdint>
#include <optional>

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Black bars on the window's spare sides: 1 and 2 as full screen with square pixels gives them;
// every side when a frame is centred in a window of a size the program did not choose.
enum class Letterbox : int32_t { none = 0, left_right = 1, top_bottom = 2, every_side = 3 };

// The window pixels a frame covers, edges inclusive. Frame pixel x lands at
// left + x * scale_x (truncated).
struct DestinationRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width = 0;
    int32_t height = 0;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    Letterbox letterbox = Letterbox::none;
    bool smooth = false;
};

// How a frame that does not match the window is fitted into it.
struct ScalingRule {
    bool scaling = false;     // off: the frame sits unscaled at the top-left corner
    bool keep_aspect = false; // square pixels, black bars on the spare sides
    bool smooth = false;      // linear filtering instead of nearest
    int32_t whole_scale = 1;  // window pixels per frame pixel when not scaling: nearest, crisp
    // When not scaling and the window is not the size the program gave it (a window manager
    // maximized or tiled it, or made it full screen unasked): the frame at the largest whole
    // scale that fits, centred, black around it. Off: the frame stays at the top-left corner,
    // as when the program lets the window take any size without fitting the frame.
    bool fit_imposed_size = false;
};

// Windowed, scaling follows resize_mode (1 stretched, 2 stretched and smoothed), and a window
// that may not be resized fits an imposed size; in full screen scaling is always on, smoothed
// by fullscreen_smooth, with square pixels in mode 2.
ScalingRule scaling_rule(int32_t fullscreen_mode, int32_t resize_mode, int32_t fullscreen_smooth);

DestinationRect destination_rect(PixelSize window, PixelSize frame, ScalingRule rule);

// The frame at the largest whole scale that fits the window, centred; a window smaller than
// the frame takes it shrunk with its aspect kept (smoothed, as a shrunk frame loses rows).
DestinationRect fitted_in_imposed_size(PixelSize window, PixelSize frame);

// The frame's size in window pixels at a whole-number scale: the size a window that may not be
// resized keeps.
PixelSize scaled_size(PixelSize frame, int32_t whole_scale);

// Left window pixel covered by the right edge of frame pixel x.
int32_t right_edge_of_frame_pixel(const DestinationRect& rect, int32_t x);

// What the display callback asks of the window while windowed.
struct WindowSizing {
    PixelSize window;      // size reported by the last reshape
    PixelSize prev_window; // size before the last reshape
    PixelSize frame;       // frame about to be shown
    float window_aspect_set = 1.6f;
    int32_t resize_mode = 0;
    bool snap_window_to_frame = true;
    bool frame_size_changed = false;
};

struct WindowResize {
    PixelSize size;
    bool keeps_aspect = false; // the new size follows the frame's aspect (resize_mode > 0)
};

// The size to give the window, or nothing when it may stay as it is. A resizable window keeps
// the frame's aspect, following the side the user changed most (the height on a tie); a
// window that may not be resized snaps back to the frame size.
std::optional<WindowResize> window_resize_for_frame(const WindowSizing& sizing);

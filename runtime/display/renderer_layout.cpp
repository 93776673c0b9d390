// The renderer's geometry: destination rectangle, letterboxing and window sizing.
#include "runtime/display/renderer_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Width over height as a float, e.g. 320x200 gives 1.6; callers compare these values with == and
// !=, so only exactly equal ratios count as the same aspect.
float aspect_of(PixelSize size) {
    return static_cast<float>(size.width) / static_cast<float>(size.height);
}

// Fills in the inclusive right and bottom edges and the window pixels per frame pixel from left,
// top, width and height. Example: left 96, width 1728, frame width 320 gives right 1823 and
// scale_x 5.4.
DestinationRect with_scale(DestinationRect rect, PixelSize frame) {
    rect.right = rect.left + rect.width - 1;
    rect.bottom = rect.top + rect.height - 1;
    rect.scale_x = static_cast<float>(rect.width) / static_cast<float>(frame.width);
    rect.scale_y = static_cast<float>(rect.height) / static_cast<float>(frame.height);
    return rect;
}

} // namespace

// Full screen overrides resize_mode. Fitting an imposed size applies only when windowed with
// resize_mode 0; a negative resize_mode neither scales nor fits.
ScalingRule scaling_rule(int32_t fullscreen_mode, int32_t resize_mode, int32_t fullscreen_smooth) {
    if (fullscreen_mode != 0)
        return {
            .scaling = true, .keep_aspect = fullscreen_mode == 2, .smooth = fullscreen_smooth != 0};
    return {.scaling = resize_mode > 0,
            .keep_aspect = false,
            .smooth = resize_mode == 2,
            .fit_imposed_size = resize_mode == 0};
}

DestinationRect destination_rect(PixelSize window, PixelSize frame, ScalingRule rule) {
    DestinationRect rect;
    // The frame at its whole-number scale, e.g. 320x200 at 2 is 640x400; this is the size the
    // program itself gives the window.
    const PixelSize unfitted = scaled_size(frame, rule.whole_scale);
    // The window has a size the program did not choose while scaling is off, so the frame is
    // centred at the largest whole scale that fits.
    if (window != unfitted && !rule.scaling && rule.fit_imposed_size)
        return fitted_in_imposed_size(window, frame);
    // With no scaling the frame keeps its whole-scale size at the top-left corner, whatever the
    // window size.
    if (window == unfitted || !rule.scaling) {
        rect.width = unfitted.width;
        rect.height = unfitted.height;
        return with_scale(rect, frame);
    }
    rect.smooth = rule.smooth;
    const float frame_aspect = aspect_of(frame);
    const float window_aspect = aspect_of(window);
    // Bars are added only when the aspects differ exactly; otherwise the frame fills the window
    // below.
    if (rule.keep_aspect && window_aspect != frame_aspect) {
        // The window is wider than the frame, so the frame fills the height. Example: window
        // 1920x1080 and frame 320x200 give width 1728, left 960 - 864 = 96.
        if (window_aspect > frame_aspect) {
            rect.height = window.height;
            rect.width = static_cast<int32_t>(frame_aspect * static_cast<float>(window.height));
            rect.left = window.width / 2 - rect.width / 2;
            rect.letterbox = Letterbox::left_right;
        } else {
            // The window is taller than the frame, so the frame fills the width. Example: window
            // 1280x1024 and frame 320x200 give height 800, top 512 - 400 = 112.
            rect.width = window.width;
            rect.height = static_cast<int32_t>(static_cast<float>(window.width) / frame_aspect);
            rect.top = window.height / 2 - rect.height / 2;
            rect.letterbox = Letterbox::top_bottom;
        }
        return with_scale(rect, frame);
    }
    // Stretched to the whole window; the aspect is not kept.
    rect.width = window.width;
    rect.height = window.height;
    return with_scale(rect, frame);
}

DestinationRect fitted_in_imposed_size(PixelSize window, PixelSize frame) {
    // Whole scale by which the frame fits on both axes. Example: window 1000x700 and frame 320x200
    // give min(3, 3) = 3, so 960x600 at left 20, top 50.
    const int32_t whole_scale = std::min(window.width / frame.width, window.height / frame.height);
    DestinationRect rect;
    if (whole_scale >= 1) {
        rect.width = frame.width * whole_scale;
        rect.height = frame.height * whole_scale;
    } else {
        // The window is smaller than the frame on some side. Example: window 300x150 gives
        // min(0.9375, 0.75) = 0.75, so the frame is 240x150 at left 30; the max keeps at least one
        // pixel on each side.
        const float shrink =
            std::min(static_cast<float>(window.width) / static_cast<float>(frame.width),
                     static_cast<float>(window.height) / static_cast<float>(frame.height));
        rect.width = std::max(static_cast<int32_t>(static_cast<float>(frame.width) * shrink), 1);
        rect.height = std::max(static_cast<int32_t>(static_cast<float>(frame.height) * shrink), 1);
        rect.smooth = true;
    }
    // Integer halving of the spare space; an odd spare leaves the extra pixel on the right or at
    // the bottom.
    rect.left = (window.width - rect.width) / 2;
    rect.top = (window.height - rect.height) / 2;
    rect.letterbox = Letterbox::every_side;
    return with_scale(rect, frame);
}

PixelSize scaled_size(PixelSize frame, int32_t whole_scale) {
    return {frame.width * whole_scale, frame.height * whole_scale};
}

int32_t right_edge_of_frame_pixel(const DestinationRect& rect, int32_t x) {
    // Example: left 0 and scale_x 1.5 give 0 for pixel 0 (1.5 truncates to 1) and 2 for pixel 1
    // (3.0).
    return rect.left + static_cast<int32_t>(static_cast<float>(x + 1) * rect.scale_x) - 1;
}

std::optional<WindowResize> window_resize_for_frame(const WindowSizing& sizing) {
    const float frame_aspect = aspect_of(sizing.frame);
    const float window_aspect = aspect_of(sizing.window);
    // This applies only to a resizable window whose aspect is neither the one last set nor the
    // frame's. Example: frame 320x200, previous size 640x400, new size 800x420; the width changed
    // more (160 against 20), so the height becomes 800 / 1.6 = 500.
    if (sizing.resize_mode != 0 && window_aspect != sizing.window_aspect_set &&
        window_aspect != frame_aspect) {
        const int32_t width_change = std::abs(sizing.window.width - sizing.prev_window.width);
        const int32_t height_change = std::abs(sizing.window.height - sizing.prev_window.height);
        PixelSize fitted = sizing.window;
        if (width_change > height_change)
            fitted.height = static_cast<int32_t>(static_cast<float>(fitted.width) / frame_aspect);
        else
            fitted.width = static_cast<int32_t>(frame_aspect * static_cast<float>(fitted.height));
        return WindowResize{.size = fitted, .keeps_aspect = true};
    }
    // This branch is also reached by a resizable window whose aspect already matches. It then
    // snaps to the frame size only when snapping is asked for or the frame size changed.
    if (sizing.window != sizing.frame && (sizing.snap_window_to_frame || sizing.frame_size_changed))
        return WindowResize{.size = sizing.frame, .keeps_aspect = false};
    return std::nullopt;
}

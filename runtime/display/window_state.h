// The window's state words: its size, how frames fit it, full screen and redisplay pacing.
#pragma once

#include <atomic>
#include <cstdint>

// Written on the window thread (the resize words also by the services that change them) and
// read by other services without locks, hence atomics. The full-screen words live with the
// full-screen key (runtime/input/fullscreen_key.h).
struct WindowState {
    std::atomic<int32_t> window_width{640}; // client size reported by the last reshape
    std::atomic<int32_t> window_height{400};
    std::atomic<int32_t> prev_window_width{640}; // the size before the last reshape
    std::atomic<int32_t> prev_window_height{400};
    std::atomic<int32_t> shown_frame_width{640}; // the frame last used to size the window
    std::atomic<int32_t> shown_frame_height{400};
    std::atomic<float> frame_aspect{1.6f};
    std::atomic<float> window_aspect_set{1.6f}; // aspect of the size the renderer last asked for
    std::atomic<bool> window_resized_by_renderer{true};
    std::atomic<bool> snap_window_to_frame{true};
    std::atomic<int32_t> resize_mode{0}; // 0 fixed, 1 stretched, 2 stretched and smoothed
    // Window pixels per frame pixel, each way, when the frame is not fitted to the window
    // (see window_scale.h); settled before the window is made.
    std::atomic<int32_t> window_scale{1};
    std::atomic<bool> resize_event{false};
    std::atomic<bool> redraw_requested{false};
    std::atomic<double> redisplay_rate{60.0}; // frames drawn a second, at most
    std::atomic<bool> fbo_supported{false};
    // Layer positions in the drawing order, 0 (not drawn) or 1-4; the page layer's own,
    // software_layer_order, lives with the frame builder, which reads it too.
    std::atomic<int32_t> hardware_layer_order{2};
    std::atomic<int32_t> gl_layer_order{3};
    std::atomic<int32_t> hardware1_layer_order{4};
};

inline WindowState window_state;

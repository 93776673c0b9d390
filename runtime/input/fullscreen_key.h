// The full-screen words shared with the renderer, and the full-screen key (Alt+Enter).
#pragma once

#include "runtime/display/frame_builder.h" // force_full_frame, set with every request

#include <atomic>
#include <cstdint>

// Written by the full-screen key and the module's full-screen service, read and carried out
// by the renderer on the window thread (a request is cleared once carried out).
struct FullscreenControl {
    std::atomic<int32_t> mode{0};        // 0 windowed, 1 stretched, 2 square pixels
    std::atomic<int32_t> request{-1};    // the mode asked for; -1 none
    std::atomic<int32_t> smooth{0};      // 1: smoothed in full screen
    std::atomic<int32_t> allowed{0};     // -1 key disabled, 0 any, 1 or 2 only that
    std::atomic<int32_t> smooth_rule{0}; // 1 smoothed only, -1 unsmoothed only
};
inline FullscreenControl fullscreen;

// The full-screen key: steps through windowed, stretched, stretched and smoothed, square
// pixels, square pixels and smoothed, skipping states the two rules forbid. Returns false
// (and does nothing) while the key is disabled.
bool press_fullscreen_key();

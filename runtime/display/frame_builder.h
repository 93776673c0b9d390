// The frame builder: turns the display page into 32-bit frames in the frame ring.
#pragma once

#include <atomic>
#include <cstdint>

// Words the builder reads beside the RuntimeControl ones (auto_display, frame_builder_pause,
// frame_compare_valid, blink_mode).
//
// force_full_frame: set by full-screen and display-mode changes; a graphics page is rebuilt on
// the next frame even when unchanged. The builder clears it with every frame it produces.
inline std::atomic<int32_t> force_full_frame{0};
// Position of the page layer in the renderer's drawing order (0-4); 0: the layer is not
// shown, so an unchanged page is never rebuilt.
inline std::atomic<int32_t> software_layer_order{1};
// Incremented by the display thread on every frame pass, whether or not a frame is built.
inline std::atomic<uint32_t> frame_counter{0};
// The blink and cursor phase, 0 or 1: it turns every 256 ms of the elapsed-time clock, however
// often frames are built. The display thread sets it before each frame.
inline constexpr int64_t blink_half_period_ms = 256;
inline std::atomic<int32_t> blink_phase{0};
constexpr int32_t blink_phase_at(int64_t elapsed_ms) {
    return static_cast<int32_t>((elapsed_ms / blink_half_period_ms) & 1);
}
// Size in pixels of the last frame begun; the renderer maps mouse positions with it.
inline std::atomic<int32_t> built_frame_width{0};
inline std::atomic<int32_t> built_frame_height{0};

struct ImageRecord;
// Called by the builder with the display page (null when there is none) on every pass that may
// build a frame, whether or not one is built, while the module cannot change the page's shape
// (it asks the builder to pause first): another back-end reads the page here. Set at start-up,
// before the display thread starts.
inline void (*display_page_reader)(ImageRecord* page) = nullptr;

// Builds at most one frame from the display page into a slot of the frame ring and marks it
// ready. Called only by the display thread. Text pages are redrawn cell by cell where they
// changed; unchanged pages produce no frame.
void build_frame();

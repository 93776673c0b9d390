// The frame builder: turns the display page into 32-bit frames in the frame ring.
#pragma once

#include <atomic>
#include <cstdint>

// The blink and cursor phase, 0 or 1: it turns every 256 ms of the elapsed-time clock, however
// often frames are built.
inline constexpr int64_t blink_half_period_ms = 256;
constexpr int32_t blink_phase_at(int64_t elapsed_ms) {
    return static_cast<int32_t>((elapsed_ms / blink_half_period_ms) & 1);
}

struct ImageRecord;

// The frame builder's words that other threads share, beside the RuntimeControl ones
// (auto_display, frame_builder_pause, frame_compare_valid, blink_mode). Each names the threads
// that write and read it; the atomics keep every read free of a data race.
struct FrameBuilderWords {
    // Writers: the full-screen key (window thread) and display-mode changes (module thread); a
    // graphics page is rebuilt on the next frame even when unchanged. Reader: the display
    // thread, whose builder clears it with every frame it produces.
    std::atomic<int32_t> force_full_frame{0};
    // Position of the page layer in the renderer's drawing order (0-4); 0: the layer is not
    // shown, so an unchanged page is never rebuilt. Writer: the module thread (the layer-order
    // service). Readers: the display thread (the builder) and the window thread (the renderer).
    std::atomic<int32_t> software_layer_order{1};
    // Writer: the display thread, on every frame pass, whether or not a frame is built.
    // Readers: whoever waits for passes (tests).
    std::atomic<uint32_t> frame_counter{0};
    // blink_phase_at the pass's time. Writer: the display thread, before each frame; reader:
    // the builder on the same thread.
    std::atomic<int32_t> blink_phase{0};
    // Size in pixels of the last frame begun. Writer: the display thread (the builder).
    // Reader: the window thread, which maps mouse positions with it.
    std::atomic<int32_t> built_frame_width{0};
    std::atomic<int32_t> built_frame_height{0};
    // Called by the builder (display thread) with the display page (null when there is none)
    // on every pass that may build a frame, whether or not one is built, while the module
    // cannot change the page's shape (it asks the builder to pause first): another back-end
    // reads the page here. Set at start-up, before the display thread starts.
    void (*display_page_reader)(ImageRecord* page) = nullptr;
};

inline FrameBuilderWords frame_builder_words;

// Builds at most one frame from the display page into a slot of the frame ring and marks it
// ready. Called only by the display thread. Text pages are redrawn cell by cell where they
// changed; unchanged pages produce no frame.
void build_frame();

// What the frame builder's files share: the builder's memory and the slot helpers.
#pragma once

#include "runtime/display/frame_ring.h"
#include "runtime/screen/image_record.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace frame_builder_parts {

// The module thread writes page cells, cursor fields and palettes while the builder reads
// them; the builder reads every such word through these relaxed loads, so that a frame may
// show a page in mid-update (the next one corrects it) without a data race.
template <typename T>
T load_relaxed(T& word) {
    return std::atomic_ref<T>(word).load(std::memory_order_relaxed);
}
template <typename T>
void store_relaxed(T& word, T value) {
    std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}
// Copies byte_count bytes the module thread may be writing; whole aligned 64-bit words where
// it can.
void copy_shared_bytes(uint8_t* destination, uint8_t* source, std::size_t byte_count);

// What the builder keeps from the frames it built, so that the next one redraws only what
// changed. The display thread alone reads and writes it.
struct BuilderMemory {
    // The palette of the last frame: the text builder keeps 256 entries, the palette-page
    // builder the first 2^bits of them.
    std::array<uint32_t, 256> kept_palette{};

    // What the last text frame showed: its cells, and the phase and cursor cell it was drawn
    // with.
    std::vector<uint16_t> kept_cells;
    // This frame's snapshot of the page's cells, kept only to spare an allocation per frame.
    std::vector<uint16_t> page_cells;
    int32_t prev_phase = -1;
    int32_t prev_cursor_column = -1;
    int32_t prev_cursor_row = -1;
    bool prev_cursor_visible = false;

    // One byte per pixel, the palette indexes of the last palette frame.
    std::vector<uint8_t> kept_pixels;
    std::vector<uint8_t> page_pixels;
};
inline BuilderMemory builder_memory;

// Grows the slot's buffer to width x height colours if it is smaller (it never shrinks) and
// sets the slot's size.
void fit_slot(FrameSlot& slot, int32_t width, int32_t height);

// The slot in state ready or shown with the highest order, or null.
FrameSlot* newest_finished_slot();

// Each builder fills the slot (which is in state building) and returns true, or returns false
// to skip this frame.
bool build_text_frame(ImageRecord& page, FrameSlot& slot);
bool build_palette_frame(ImageRecord& page, FrameSlot& slot);
bool build_true_colour_frame(ImageRecord& page, FrameSlot& slot);

} // namespace frame_builder_parts

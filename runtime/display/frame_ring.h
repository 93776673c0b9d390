// The ring of three frame buffers between the display thread and the renderer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// A slot moves free (1) -> being built (2) -> ready (3) -> shown (4) -> free. The builder owns
// a slot in state 2, the renderer the slot in state 4; either side may take a slot in state 1
// or 3. The state is the only word both sides write: a side publishes the other fields with a
// release store of the state and reads them after an acquire load of it.
enum FrameSlotState : int32_t {
    frame_slot_free = 1,
    frame_slot_building = 2,
    frame_slot_ready = 3,
    frame_slot_shown = 4,
};

struct FrameSlot {
    std::atomic<int32_t> state{0};
    // From frame_order_counter when the build started; larger is newer. The renderer reads it
    // on a ready slot that the builder may be taking at that moment.
    std::atomic<int64_t> order{0};
    uint32_t* pixels = nullptr; // 0xAARRGGBB colours, row-major, top row first
    int32_t width = 0;
    int32_t height = 0;
    int32_t capacity = 0; // bytes allocated at pixels
    // The frame was made from the finished frame of this order (0: drawn whole) by redrawing
    // only the pixel rows changed_first_row .. changed_first_row + changed_row_count - 1, so
    // a renderer that shows that frame need upload only those rows.
    int64_t based_on_order = 0;
    int32_t changed_first_row = 0;
    int32_t changed_row_count = 0;
};

// Shared by the display thread (the frame builder: it fills slots and alone writes both
// counters) and the window thread (the renderer: it shows the newest ready slot and watches
// last_frame_order for work); who may write which slot is the slot state's rule above.
struct FrameRing {
    std::array<FrameSlot, 3> frame_slots;
    std::atomic<int64_t> frame_order_counter{1};
    // The order of the frame the builder last published; a skipped frame leaves it alone.
    std::atomic<int64_t> last_frame_order{0};
};

inline FrameRing frame_ring;

// Start-up: every slot free, every other field 0.
inline void reset_frame_slots() {
    for (FrameSlot& slot : frame_ring.frame_slots) {
        slot.order = 0;
        slot.pixels = nullptr;
        slot.width = slot.height = slot.capacity = 0;
        slot.based_on_order = 0;
        slot.changed_first_row = slot.changed_row_count = 0;
        slot.state.store(frame_slot_free);
    }
}

// The renderer's side of the frame ring: taking the newest ready frame, releasing older ones.
#include "runtime/display/renderer_frames.h"

namespace {

// A ready slot may be taken back by the builder at any moment, so the renderer claims or
// frees one only if it is still ready; the shown slot is the renderer's alone.
bool move_slot(FrameSlot& slot, int32_t from, int32_t to) {
    int32_t expected = from;
    return slot.state.compare_exchange_strong(expected, to, std::memory_order_acq_rel);
}

} // namespace

std::optional<int> take_newest_frame(std::array<FrameSlot, 3>& slots) {
    std::optional<int> shown;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        if (slots[i].state.load(std::memory_order_acquire) == frame_slot_shown) shown = i;
    const int64_t shown_order = shown ? slots[*shown].order.load() : 0;

    std::optional<int> newest;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        if (slots[i].state.load(std::memory_order_acquire) != frame_slot_ready) continue;
        if (slots[i].order <= shown_order) continue;
        if (!newest || slots[i].order > slots[*newest].order) newest = i;
    }
    if (!newest || !move_slot(slots[*newest], frame_slot_ready, frame_slot_shown)) return shown;

    const int64_t chosen_order = slots[*newest].order;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        if (i == *newest) continue;
        FrameSlot& slot = slots[i];
        const int32_t state = slot.state.load(std::memory_order_acquire);
        if (state == frame_slot_shown)
            slot.state.store(frame_slot_free, std::memory_order_release);
        else if (state == frame_slot_ready && slot.order < chosen_order)
            move_slot(slot, frame_slot_ready, frame_slot_free);
    }
    return newest;
}

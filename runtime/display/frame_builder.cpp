// Building one frame: the pause handshake, choosing and releasing a slot, the frame's size.
#include "runtime/display/frame_builder.h"

#include "platform/clock.h"
#include "platform/invariant_check.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/refused_resource.h"
#include "runtime/display/detail/frame_builder_parts.h"
#include "runtime/display/font_tables.h"
#include "runtime/screen/pages.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace frame_builder_parts {

void copy_shared_bytes(uint8_t* destination, uint8_t* source, std::size_t byte_count) {
    std::size_t done = 0;
    for (; done < byte_count && reinterpret_cast<uintptr_t>(source + done) % 8 != 0; ++done)
        destination[done] = load_relaxed(source[done]);
    for (; done + 8 <= byte_count; done += 8) {
        const uint64_t word = load_relaxed(*reinterpret_cast<uint64_t*>(source + done));
        std::memcpy(destination + done, &word, 8);
    }
    for (; done < byte_count; ++done)
        destination[done] = load_relaxed(source[done]);
}

void fit_slot(FrameSlot& slot, int32_t width, int32_t height) {
    const int64_t colour_count = int64_t{width} * height;
    const int64_t byte_count = colour_count * 4;
    if (slot.capacity < byte_count) {
        delete[] slot.pixels;
        slot.pixels = new (std::nothrow) uint32_t[colour_count];
        if (slot.pixels == nullptr) end_for_refused_resource("allocate the frame buffers", ENOMEM);
        slot.capacity = static_cast<int32_t>(byte_count);
    }
    slot.width = width;
    slot.height = height;
}

FrameSlot* newest_finished_slot() {
    FrameSlot* newest = nullptr;
    for (FrameSlot& slot : frame_ring.frame_slots) {
        const int32_t state = slot.state.load(std::memory_order_acquire);
        if (state != frame_slot_ready && state != frame_slot_shown) continue;
        if (newest == nullptr || slot.order > newest->order) newest = &slot;
    }
    return newest;
}

} // namespace frame_builder_parts

namespace {

using frame_builder_parts::build_palette_frame;
using frame_builder_parts::build_text_frame;
using frame_builder_parts::build_true_colour_frame;

// True while the builder must build nothing; a fresh answer lets the requester run first.
bool answer_pause_request() {
    const bool newly_asked = runtime_control.frame_builder_pause.requested();
    const bool paused = runtime_control.frame_builder_pause.answer();
    if (newly_asked) platform::sleep_ms(0);
    return paused;
}

// The oldest ready slot, unless a slot is free (then the last free one). The renderer may move
// a ready slot to shown at the same moment, so the slot is taken with a compare-exchange and
// the choice made again when the renderer won.
FrameSlot* take_slot() {
    for (;;) {
        FrameSlot* choice = nullptr;
        int32_t choice_state = 0;
        for (FrameSlot& slot : frame_ring.frame_slots) {
            if (slot.state.load(std::memory_order_acquire) != frame_slot_ready) continue;
            if (choice == nullptr || slot.order < choice->order) {
                choice = &slot;
                choice_state = frame_slot_ready;
            }
        }
        for (FrameSlot& slot : frame_ring.frame_slots) {
            if (slot.state.load(std::memory_order_acquire) != frame_slot_free) continue;
            choice = &slot;
            choice_state = frame_slot_free;
        }
        if (choice == nullptr) return nullptr;
        if (choice->state.compare_exchange_strong(choice_state, frame_slot_building,
                                                  std::memory_order_acquire))
            return choice;
    }
}

bool is_palette_page(const ImageRecord& page) {
    return page.bits_per_pixel >= 1 && page.bits_per_pixel <= 8;
}

// Frame size in pixels, or false for a page this builder cannot draw (a loaded font).
bool frame_size_of(const ImageRecord& page, int32_t& width, int32_t& height) {
    if (page.text == 0) {
        width = page.width;
        height = page.height;
        return true;
    }
    if (page.font >= font_number_count || !builtin_glyph(page.font, 0)) return false;
    width = page.width * font_tables.font_char_width[page.font];
    height = page.height * font_tables.font_char_height[page.font];
    return true;
}

bool build_page(ImageRecord& page, FrameSlot& slot) {
    int32_t width = 0;
    int32_t height = 0;
    if (!frame_size_of(page, width, height)) return false;
    frame_builder_words.built_frame_width.store(width);
    frame_builder_words.built_frame_height.store(height);
    if (page.text != 0) return build_text_frame(page, slot);
    if (page.bits_per_pixel == 32) return build_true_colour_frame(page, slot);
    if (is_palette_page(page)) return build_palette_frame(page, slot);
    return false;
}

void publish(FrameSlot& slot) {
    // Only the builder leaves the building state, so no other side can have moved the slot.
    CHECK_INVARIANT(slot.state.load(std::memory_order_relaxed) == frame_slot_building);
    frame_builder_words.force_full_frame.store(0);
    runtime_control.frame_compare_valid.store(1);
    frame_ring.last_frame_order.store(slot.order);
    slot.state.store(frame_slot_ready, std::memory_order_release);
}

// A skipped frame hands nothing over: last_frame_order keeps the last published frame, so the
// renderer, which redraws when that word moves, leaves a still screen alone instead of
// uploading and drawing the same picture every 32 ms.
void release(FrameSlot& slot) {
    CHECK_INVARIANT(slot.state.load(std::memory_order_relaxed) == frame_slot_building);
    slot.state.store(frame_slot_free, std::memory_order_release);
}

// False when no slot was free or ready.
bool build_into_a_slot() {
    FrameSlot* slot = take_slot();
    if (slot == nullptr) {
        alert_text("Software frame buffer: Failed to find available frame");
        return false;
    }
    slot->order = frame_ring.frame_order_counter.fetch_add(1);
    slot->based_on_order = 0;
    ImageRecord* page = display_page_record();
    if (frame_builder_words.display_page_reader != nullptr)
        frame_builder_words.display_page_reader(page);
    if (page != nullptr && build_page(*page, *slot))
        publish(*slot);
    else
        release(*slot);
    return true;
}

} // namespace

void build_frame() {
    const bool paused = answer_pause_request();
    if (runtime_control.console_only.load() != 0) return;
    // Without a slot the pass ends here, so a one-more-frame request waits for a real frame.
    if (!paused && !build_into_a_slot()) return;
    answer_pause_request();
    AutoDisplay one_more = AutoDisplay::one_more_frame;
    runtime_control.auto_display.compare_exchange_strong(one_more, AutoDisplay::off);
}

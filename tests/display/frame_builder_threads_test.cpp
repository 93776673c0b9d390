// The frame builder against a module thread writing the page and a renderer taking frames.
#include "tests/display/frame_page_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using FrameBuilderThreadsTest = FramePage;

// Takes the newest ready frame, reads it as an upload would, and frees the frame shown before.
// The checksum of the last frame read, so that the reads are not optimised away.
std::atomic<uint32_t> last_frame_checksum{0};

// The renderer claims a frame by moving the newest ready slot to shown with a compare-exchange, so
// it never reads a slot that changed state after the scan. The acquire order makes the builder's
// pixel writes visible before they are read. When no slot is ready, or the exchange loses, the
// loop yields and scans again.
void render_until(const std::atomic<bool>& stop, std::atomic<uint64_t>& frames_shown) {
    FrameSlot* shown = nullptr;
    while (!stop.load()) {
        FrameSlot* newest = nullptr;
        for (FrameSlot& slot : frame_ring.frame_slots)
            if (slot.state.load(std::memory_order_acquire) == frame_slot_ready &&
                (newest == nullptr || slot.order > newest->order))
                newest = &slot;
        int32_t ready = frame_slot_ready;
        if (newest == nullptr || !newest->state.compare_exchange_strong(
                                     ready, frame_slot_shown, std::memory_order_acquire)) {
            std::this_thread::yield();
            continue;
        }
        uint32_t checksum = 0;
        // The loop samples every 97th pixel. A 640 x 400 frame gives indices 0, 97, ..., 255983,
        // which is 2640 reads.
        for (int32_t i = 0; i < newest->width * newest->height; i += 97)
            checksum += newest->pixels[i];
        last_frame_checksum.store(checksum);
        frames_shown.fetch_add(1);
        // The slot shown before is freed only after a newer one has been claimed. From the first
        // frame on, this loop therefore always holds exactly one shown slot, as a renderer would.
        // The release store hands the slot back to the builder.
        if (shown != nullptr) shown->state.store(frame_slot_free, std::memory_order_release);
        shown = newest;
    }
}

// The test runs three threads: one writes cells, the cursor and palette entries, one builds
// frames, and one takes them. Afterwards, an incremental frame must match a frame drawn whole from
// the same page.
TEST_F(FrameBuilderThreadsTest, IncrementalFramesStayExactWhileTheModuleWrites) {
    ImageRecord& page = shown_page();
    page.cursor_visible = 1;
    std::atomic<bool> stop_writer{false};
    std::atomic<bool> stop_others{false};
    std::atomic<uint64_t> frames_shown{0};

    std::thread writer([&] {
        uint32_t step = 0;
        while (!stop_writer.load()) {
            ++step;
            // Row 1 + step % 25 stays in 1..25 and column 1 + step * 7 % 80 stays in 1..80. For
            // step 10 this writes character 10 with attribute (10 >> 3) & 0xFF = 1 at row 11,
            // column 71.
            put(1 + step % 25, 1 + step * 7 % 80, static_cast<uint8_t>(step), step >> 3 & 0xFF);
            std::atomic_ref<int16_t>(page.cursor_col).store(1 + step % 80);
            std::atomic_ref<int16_t>(page.cursor_row).store(1 + step / 80 % 25);
            // Every 5000 steps one of the first 16 palette entries changes. For step 5000, entry 1
            // becomes 0xFF001388, and the OR keeps the alpha byte at 0xFF.
            if (step % 5000 == 0)
                std::atomic_ref<uint32_t>(page.palette[step / 5000 % 16]).store(0xFF000000 | step);
        }
    });
    std::thread renderer([&] { render_until(stop_others, frames_shown); });
    std::thread builder([&] {
        while (!stop_others.load()) {
            build_frame();
            // fetch_add returns the count before the increment, so the phase is 0 for counts 0..7,
            // 1 for counts 8..15, and so on. It flips every eight frames.
            frame_builder_words.blink_phase.store(
                static_cast<int32_t>(frame_builder_words.frame_counter.fetch_add(1) >> 3 & 1));
        }
    });

    // The writer keeps running until the renderer has taken 100 frames. This ensures the builder
    // raced it many times.
    while (frames_shown.load() < 100)
        std::this_thread::yield();
    stop_writer = true;
    writer.join();
    // Frames built after the writer stopped must catch up with the page.
    const uint64_t frames_after_writer = frames_shown.load();
    while (frames_shown.load() < frames_after_writer + 20)
        std::this_thread::yield();
    stop_others = true;
    builder.join();
    renderer.join();

    // The last cell is changed so that the incremental build has something to redraw.
    // frame_compare_valid = 1 asks build_frame for an incremental frame, which is then marked
    // shown.
    put(25, 80, 'E', 0x1F);
    runtime_control.frame_compare_valid = 1;
    FrameSlot& incremental = build_and_show();
    runtime_control.frame_compare_valid = 0;
    // With frame_compare_valid cleared, build_frame draws the whole page into a different slot.
    // Any difference between the two slots means the incremental path missed a change.
    FrameSlot* whole = build();
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole, &incremental);
    ASSERT_EQ(whole->width * whole->height, incremental.width * incremental.height);
    int differing_pixels = 0;
    for (int32_t i = 0; i < whole->width * whole->height; ++i)
        differing_pixels += whole->pixels[i] != incremental.pixels[i];
    EXPECT_EQ(differing_pixels, 0) << "the incremental frame drifted from the page";
}

} // namespace

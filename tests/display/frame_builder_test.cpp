// The frame builder's side of the ring, its handshakes, and frames of pixel pages.
#include "runtime/screen/pages.h"
#include "tests/display/frame_page_fixture.h"
#include "tests/support/message_box_recorder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using FrameBuilderTest = FramePage;

// A bool adds 0 or 1 to the count. The tests below rely on the ring having three slots: one ready
// plus two free, or three shown.
int count_in_state(int32_t state) {
    int count = 0;
    for (const FrameSlot& slot : frame_ring.frame_slots)
        count += slot.state == state;
    return count;
}

TEST_F(FrameBuilderTest, FramePublishesItsSlotAndNumbersItInOrder) {
    FrameSlot* first = build();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state, frame_slot_ready);
    EXPECT_EQ(frame_ring.last_frame_order.load(), first->order);
    // The order counter stays one past the order it handed out last.
    EXPECT_EQ(frame_ring.frame_order_counter.load(), first->order + 1);
    EXPECT_EQ(runtime_control.frame_compare_valid.load(), 1);
    EXPECT_GE(first->capacity, 640 * 400 * 4);

    put(1, 1, 'a', 7);
    FrameSlot* second = build();
    ASSERT_NE(second, nullptr);
    // With free slots left, the builder takes one of them and leaves the ready frame alone.
    EXPECT_NE(second, first) << "a free slot goes before a ready one";
    EXPECT_GT(second->order, first->order);
    EXPECT_EQ(count_in_state(frame_slot_ready), 2);
}

// An unchanged page hands the renderer nothing to redraw; a changed cell does.
TEST_F(FrameBuilderTest, SkippedFrameReleasesItsSlotAndHandsNothingOver) {
    FrameSlot* first = build();
    ASSERT_NE(first, nullptr);
    // A skipped frame returns nullptr and puts its slot back to free, so the ring stays at one
    // ready and two free.
    EXPECT_EQ(build(), nullptr);
    EXPECT_EQ(count_in_state(frame_slot_ready), 1);
    EXPECT_EQ(count_in_state(frame_slot_free), 2);
    EXPECT_EQ(frame_ring.last_frame_order.load(), first->order)
        << "a skipped frame moved frame_ring.last_frame_order";

    put(1, 1, 'a', 7);
    FrameSlot* changed = build();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(frame_ring.last_frame_order.load(), changed->order);
}

TEST_F(FrameBuilderTest, WithoutFreeSlotsTheOldestReadyOneIsReused) {
    // A shown slot is never taken. With one shown and two ready slots, the third build takes the
    // ready slot with the lower order.
    FrameSlot& shown = build_and_show();
    put(1, 1, 'a', 7);
    FrameSlot* older = build();
    put(1, 2, 'b', 7);
    FrameSlot* newer = build();
    ASSERT_TRUE(older && newer);
    put(1, 3, 'c', 7);
    FrameSlot* reused = build();
    EXPECT_EQ(reused, older);
    EXPECT_EQ(shown.state, frame_slot_shown);
    EXPECT_EQ(newer->state, frame_slot_ready);
}

// The incremental frame starts from the newest finished frame, whichever slot holds it.
TEST_F(FrameBuilderTest, IncrementalFrameStartsFromTheNewestFinishedFrame) {
    build_and_show();
    put(1, 1, 'a', 7);
    build();
    put(1, 2, 'b', 7);
    build();
    put(1, 3, 'c', 7); // the oldest ready slot is overwritten now; the newest is the source
    FrameSlot* latest = build();
    ASSERT_NE(latest, nullptr);
    // cell_mismatch gives an empty string when the cell matches; put(1, 1), put(1, 2) and put(1,
    // 3) land in columns 0 to 2 of row 0.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(cell_mismatch(*latest, column, 0, "abc"[column], text_colour(7), text_colour(0)),
                  "")
            << "column " << column;
}

// With all three slots shown there is nowhere to build: one alert appears, and the one-more-frame
// request stays pending.
TEST_F(FrameBuilderTest, NoSlotToTakeShowsAnAlertAndBuildsNothing) {
    MessageBoxRecorder boxes;
    for (FrameSlot& slot : frame_ring.frame_slots)
        slot.state = frame_slot_shown;
    runtime_control.auto_display = AutoDisplay::one_more_frame;
    build_frame();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Software frame buffer: Failed to find available frame");
    EXPECT_EQ(boxes.boxes()[0].caption, "Alert");
    EXPECT_EQ(count_in_state(frame_slot_shown), 3);
    EXPECT_EQ(runtime_control.auto_display.load(), AutoDisplay::one_more_frame)
        << "no frame was shown yet";
}

TEST_F(FrameBuilderTest, OneMoreFrameRequestIsAnsweredAfterTheFrame) {
    runtime_control.auto_display = AutoDisplay::one_more_frame;
    EXPECT_NE(build(), nullptr);
    // Once a frame has been built, the request drops back to off.
    EXPECT_EQ(runtime_control.auto_display.load(), AutoDisplay::off);
}

TEST_F(FrameBuilderTest, PauseRequestIsAcknowledgedAndNothingBuiltWhilePaused) {
    // The first build after the request acknowledges the pause and builds nothing; release lets
    // the next build go ahead, and all three slots stay free meanwhile.
    runtime_control.frame_builder_pause.request();
    EXPECT_EQ(build(), nullptr);
    EXPECT_TRUE(runtime_control.frame_builder_pause.paused());
    EXPECT_EQ(build(), nullptr);
    EXPECT_EQ(count_in_state(frame_slot_free), 3);
    runtime_control.frame_builder_pause.release();
    EXPECT_NE(build(), nullptr);
}

TEST_F(FrameBuilderTest, ConsoleOnlyBuildsNothing) {
    runtime_control.console_only = 1;
    EXPECT_EQ(build(), nullptr);
    // Reset so that later tests in the process build frames again.
    runtime_control.console_only = 0;
}

TEST_F(FrameBuilderTest, PalettePageShowsEachIndexInItsPaletteColour) {
    // Mode 13 gives a 320 x 200 page of 8-bit palette indices. Index 40 shows as 0xFFFF0000, and
    // pixel 320 * 199 + 319 = 63999 is (319, 199).
    screen_set_mode(13, 0, 0, screen_mode_given);
    ImageRecord& page = shown_page();
    ASSERT_EQ(page.bits_per_pixel, 8);
    page.pixels[0] = 40;
    page.pixels[320 * 199 + 319] = 15;
    FrameSlot* slot = build();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->width, 320);
    EXPECT_EQ(slot->height, 200);
    EXPECT_EQ(pixel(*slot, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(*slot, 1, 0), 0xFF000000u);
    EXPECT_EQ(pixel(*slot, 319, 199), 0xFFFFFFFFu);

    EXPECT_EQ(build(), nullptr) << "an unchanged page makes no frame";
    // A palette change alone, with no pixel changed, makes a new frame.
    page.palette[15] = 0xFF00FF00;
    FrameSlot* recoloured = build();
    ASSERT_NE(recoloured, nullptr);
    EXPECT_EQ(pixel(*recoloured, 319, 199), 0xFF00FF00u);
    // A forced full frame is built from an unchanged page, and the flag is cleared afterwards.
    frame_builder_words.force_full_frame = 1;
    EXPECT_NE(build(), nullptr);
    EXPECT_EQ(frame_builder_words.force_full_frame.load(), 0);
}

TEST_F(FrameBuilderTest, MonochromePageShowsPseudoColoursOfTheCurrentPhase) {
    screen_set_mode(10, 0, 0, screen_mode_given);
    ImageRecord& page = shown_page();
    ASSERT_EQ(page.mode, 10);
    page.palette[5] = 1; // pseudo-colour 1: black in phase 0, grey in phase 1
    page.pixels[0] = 1;
    FrameSlot* slot = build();
    ASSERT_NE(slot, nullptr);
    const uint32_t shown = pixel(*slot, 0, 0);
    // The test does not fix the blink phase, so either of the two blink colours is accepted;
    // afterwards palette entry 1 holds the colour that was drawn.
    EXPECT_TRUE(shown == palette_tables.working_mono_blink_colours[1] ||
                shown == palette_tables.working_mono_blink_colours[10])
        << std::hex << shown;
    EXPECT_EQ(page.palette[1], shown);
}

TEST_F(FrameBuilderTest, TrueColourPageIsCopiedAndRebuiltOnlyWhenChanged) {
    // A 64 x 32 image of 32-bit pixels becomes the screen. Pixel 64 * 31 + 63 is (63, 31), and the
    // changed frame must still carry the earlier pixel at (5, 0).
    const int32_t handle = image_create(64, 32, 32, true);
    screen_set_mode(handle, 0, 0, screen_mode_given);
    ImageRecord& page = shown_page();
    ASSERT_EQ(page.bits_per_pixel, 32);
    auto* colours = reinterpret_cast<uint32_t*>(page.pixels);
    colours[5] = 0xFF102030;
    FrameSlot& first = build_and_show();
    EXPECT_EQ(first.width, 64);
    EXPECT_EQ(pixel(first, 5, 0), 0xFF102030u);
    EXPECT_EQ(build(), nullptr);
    colours[64 * 31 + 63] = 0xFFABCDEF;
    FrameSlot* changed = build();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(pixel(*changed, 63, 31), 0xFFABCDEFu);
    EXPECT_EQ(pixel(*changed, 5, 0), 0xFF102030u);
}

} // namespace

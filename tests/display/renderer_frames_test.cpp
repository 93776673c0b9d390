// The renderer's side of the frame ring: which slot it shows and which it hands back.
#include "runtime/display/renderer_frames.h"

#include <gtest/gtest.h>

namespace {

// One-letter names keep the case table below in aligned columns.
constexpr int32_t f = frame_slot_free;
constexpr int32_t b = frame_slot_building;
constexpr int32_t r = frame_slot_ready;
constexpr int32_t s = frame_slot_shown;

struct Slot {
    int32_t state;
    int64_t order;
};

struct TakeCase {
    const char* name;
    std::array<Slot, 3> before;
    std::optional<int> chosen;
    std::array<int32_t, 3> states_after;
};

// Each case gives three slots as (state, order), the index expected from take_newest_frame
// (nullopt when nothing is taken), and the states afterwards. With shown 2, ready 3 and ready 4,
// slot 2 becomes shown, the ready frame of order 3 is freed unseen, and the old shown frame is
// freed.
TEST(RendererFrames, NewestReadyFrameIsShownAndOlderOnesAreReleasedUnseen) {
    const TakeCase cases[] = {
        {"no frame at all", {{{f, 0}, {f, 0}, {b, 1}}}, std::nullopt, {f, f, b}},
        {"first frame", {{{r, 1}, {f, 0}, {f, 0}}}, 0, {s, f, f}},
        {"nothing newer: the shown frame stays", {{{s, 4}, {b, 5}, {f, 0}}}, 0, {s, b, f}},
        {"two frames between redisplays: the older one is dropped",
         {{{s, 2}, {r, 3}, {r, 4}}},
         2,
         {f, f, s}},
        {"ready frames in any slot order", {{{r, 7}, {r, 6}, {s, 5}}}, 0, {s, f, f}},
        {"a ready frame older than the shown one is left to the builder",
         {{{s, 9}, {r, 8}, {b, 10}}},
         0,
         {s, r, b}},
        {"the slot being built is never touched", {{{s, 1}, {b, 3}, {r, 2}}}, 2, {f, b, s}},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<FrameSlot, 3> slots;
        for (int i = 0; i < 3; ++i) {
            slots[i].state.store(c.before[i].state);
            slots[i].order = c.before[i].order;
        }
        // The optional holds the index of the slot now shown.
        EXPECT_EQ(take_newest_frame(slots), c.chosen);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(slots[i].state.load(), c.states_after[i]) << "slot " << i;
    }
}

} // namespace

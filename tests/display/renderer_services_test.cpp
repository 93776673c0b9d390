// The frame-rate and display-order services: what they store and what they refuse.
#include "runtime/display/renderer_services.h"

#include "runtime/core/control.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/window_state.h"
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Each test starts and ends with a runtime reset. TearDown also puts back a rate of 60 and the
// order software, hardware, GL, hardware1, so later tests in the process see the same display
// state.
class RendererServicesTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_runtime_for_tests(); }
    void TearDown() override {
        reset_runtime_for_tests();
        window_state.redisplay_rate = 60.0;
        set_display_order(software_layer, hardware_layer, gl_layer, hardware1_layer);
    }
    // Clears event_pending and swaps pending_error with 0, returning what was there, so each check
    // sees only the error of the call just made.
    static int32_t take_error() {
        runtime_control.event_pending = 0;
        return runtime_control.pending_error.exchange(0);
    }
    // Positions of the software, hardware, GL and hardware1 layers.
    static std::array<int32_t, 4> positions() {
        return {frame_builder_words.software_layer_order.load(),
                window_state.hardware_layer_order.load(), window_state.gl_layer_order.load(),
                window_state.hardware1_layer_order.load()};
    }
};

// Rates above 200 are cut down to 200 without an error. Rates below 1, zero, negative rates and
// NaN are refused with error 5, and the stored rate is left alone.
TEST_F(RendererServicesTest, FrameRateIsKeptBetween1And200) {
    const struct {
        double asked, kept;
        int32_t error;
    } cases[] = {{30, 30, 0},    {1, 1, 0},    {200, 200, 0},  {1000, 200, 0},
                 {0.5, 1000, 5}, {0, 1000, 5}, {-60, 1000, 5}, {__builtin_nan(""), 1000, 5}};
    for (const auto& c : cases) {
        // 1000 is outside the kept range, so a refused call (rate still 1000) can be told apart
        // from a clamped one (200).
        window_state.redisplay_rate = 1000; // stays when the rate is refused
        set_frame_rate(c.asked);
        EXPECT_EQ(take_error(), c.error) << c.asked;
        EXPECT_EQ(window_state.redisplay_rate.load(), c.kept) << c.asked;
    }
}

TEST_F(RendererServicesTest, EachNamedLayerTakesItsPlaceAndUnnamedOnesAreNotDrawn) {
    // The first argument is drawn at position 1, so GL goes first and software second, and layers
    // not named get position 0. Zero arguments leave a place empty, so naming only the fourth puts
    // hardware at 4.
    set_display_order(gl_layer, software_layer, 0, 0);
    EXPECT_EQ(positions(), (std::array<int32_t, 4>{2, 0, 1, 0}));
    set_display_order(0, 0, 0, hardware_layer);
    EXPECT_EQ(positions(), (std::array<int32_t, 4>{0, 4, 0, 0}));
    EXPECT_EQ(take_error(), 0);
}

TEST_F(RendererServicesTest, ALayerNamedTwiceOrUnknownIsRefusedAndChangesNothing) {
    set_display_order(hardware1_layer, software_layer, hardware_layer, gl_layer);
    const auto before = positions();
    for (const std::array<int32_t, 4> order :
         {std::array<int32_t, 4>{1, 1, 0, 0}, std::array<int32_t, 4>{0, 3, 0, 3},
          std::array<int32_t, 4>{5, 0, 0, 0}, std::array<int32_t, 4>{-1, 0, 0, 0}}) {
        set_display_order(order[0], order[1], order[2], order[3]);
        EXPECT_EQ(take_error(), 5);
        EXPECT_EQ(positions(), before);
    }
}

TEST_F(RendererServicesTest, ThePresets) {
    const struct {
        int32_t preset;
        std::array<int32_t, 4> positions;
    } cases[] = {{1, {2, 3, 4, 1}}, {2, {1, 2, 4, 3}}, {3, {0, 0, 0, 1}}};
    for (const auto& c : cases) {
        set_display_order_preset(c.preset);
        EXPECT_EQ(positions(), c.positions) << c.preset;
    }
    for (int32_t preset : {0, 4}) {
        set_display_order_preset(preset);
        EXPECT_EQ(take_error(), 5) << preset;
    }
}

} // namespace

// Where the renderer puts a frame in the window and what size it gives the window.
#include "runtime/display/renderer_layout.h"

#include <gtest/gtest.h>

namespace {

// The 640 x 400 source frame that every layout row in this file is fitted into. Each expected
// scale below is a window side divided by 640 or by 400.
constexpr PixelSize text_frame{640, 400};

// One row of a table test. The name is handed to SCOPED_TRACE, so a failing expectation says which
// row it came from.
struct RectCase {
    const char* name;
    PixelSize window;
    ScalingRule rule;
    DestinationRect expected;
};

// Takes the rule by value and returns the changed copy, so the shared rules built at the start of
// a test stay as they were for the other rows.
ScalingRule at_whole_scale(ScalingRule rule, int32_t whole_scale) {
    rule.whole_scale = whole_scale;
    return rule;
}

// Returns a copy with fit_imposed_size cleared. Comparing such a row with the same rule left as
// built shows what the fitting adds: the frame at the top-left corner instead of centred.
ScalingRule without_fitting(ScalingRule rule) {
    rule.fit_imposed_size = false;
    return rule;
}

// Checks each field on its own, so a failure names the field that differs. The scales use
// EXPECT_FLOAT_EQ, which allows a few units in the last place, because values such as 1080 / 400 =
// 2.7 are not exact in float. right and bottom are inclusive: right = left + width - 1.
void expect_rect(const DestinationRect& rect, const DestinationRect& expected) {
    EXPECT_EQ(rect.left, expected.left);
    EXPECT_EQ(rect.top, expected.top);
    EXPECT_EQ(rect.right, expected.right);
    EXPECT_EQ(rect.bottom, expected.bottom);
    EXPECT_EQ(rect.width, expected.width);
    EXPECT_EQ(rect.height, expected.height);
    EXPECT_FLOAT_EQ(rect.scale_x, expected.scale_x);
    EXPECT_FLOAT_EQ(rect.scale_y, expected.scale_y);
    EXPECT_EQ(rect.letterbox, expected.letterbox);
    EXPECT_EQ(rect.smooth, expected.smooth);
}

// Worked row: a 1920 x 1080 screen with square pixels is limited by its height, 1080 / 400 = 2.7.
// The frame is then 640 x 2.7 = 1728 wide, the spare 192 columns split 96 and 96, and right = 96 +
// 1728 - 1 = 1823. On 1280 x 1024 the width limits instead: scale 2, height 800, top = (1024 -
// 800) / 2 = 112, bottom 911.
TEST(RendererLayout, DestinationRectangleFitsTheFrameAsTheRuleSays) {
    // The arguments of scaling_rule are shown here only by their outcomes. (2, 0, 0) keeps the
    // aspect with bars, (1, 0, 1) fills the window and smooths, and (0, 0, 0) is the fixed window.
    const ScalingRule square_pixels = scaling_rule(2, 0, 0);
    const ScalingRule stretched = scaling_rule(1, 0, 1);
    const ScalingRule fixed_window = scaling_rule(0, 0, 0);
    const ScalingRule fixed_window_at_2 = at_whole_scale(fixed_window, 2);
    const RectCase cases[] = {
        {"window of the frame's size",
         {640, 400},
         square_pixels,
         {0, 0, 639, 399, 640, 400, 1.0f, 1.0f, Letterbox::none, false}},
        {"wide screen, square pixels: bars left and right",
         {1920, 1080},
         square_pixels,
         {96, 0, 1823, 1079, 1728, 1080, 2.7f, 2.7f, Letterbox::left_right, false}},
        {"tall screen, square pixels: bars above and below",
         {1280, 1024},
         square_pixels,
         {0, 112, 1279, 911, 1280, 800, 2.0f, 2.0f, Letterbox::top_bottom, false}},
        {"same aspect, square pixels: whole screen",
         {1280, 800},
         square_pixels,
         {0, 0, 1279, 799, 1280, 800, 2.0f, 2.0f, Letterbox::none, false}},
        {"stretched and smoothed",
         {1920, 1080},
         stretched,
         {0, 0, 1919, 1079, 1920, 1080, 3.0f, 2.7f, Letterbox::none, true}},
        {"no scaling, the program lets the window take any size: frame at the top-left corner",
         {800, 500},
         without_fitting(fixed_window),
         {0, 0, 639, 399, 640, 400, 1.0f, 1.0f, Letterbox::none, false}},
        {"resize mode 2 smooths the stretched frame",
         {800, 500},
         scaling_rule(0, 2, 0),
         {0, 0, 799, 499, 800, 500, 1.25f, 1.25f, Letterbox::none, true}},
        {"scale 2, window of twice the frame: each frame pixel 2 x 2, unsmoothed",
         {1280, 800},
         fixed_window_at_2,
         {0, 0, 1279, 799, 1280, 800, 2.0f, 2.0f, Letterbox::none, false}},
        {"scale 3, any size allowed, window larger: the scaled frame at the top-left corner",
         {2000, 1300},
         without_fitting(at_whole_scale(fixed_window, 3)),
         {0, 0, 1919, 1199, 1920, 1200, 3.0f, 3.0f, Letterbox::none, false}},
        {"scale 2 with resize mode 1: the frame still fills the window",
         {800, 500},
         at_whole_scale(scaling_rule(0, 1, 0), 2),
         {0, 0, 799, 499, 800, 500, 1.25f, 1.25f, Letterbox::none, false}},
        {"scale 2 in full screen: fitted to the screen as at scale 1",
         {1920, 1080},
         at_whole_scale(square_pixels, 2),
         {96, 0, 1823, 1079, 1728, 1080, 2.7f, 2.7f, Letterbox::left_right, false}},
    };
    // Every row goes through the same call, and SCOPED_TRACE attaches the row's name to any
    // failure inside the loop body.
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The argument order is window size, frame size, rule.
        expect_rect(destination_rect(c.window, text_frame, c.rule), c.expected);
    }
}

// A window that may not be resized, given a size by the window manager (maximized, tiled, made
// full screen unasked): the largest whole scale that fits, centred, black on every side.
TEST(RendererLayout, ImposedWindowSizeFitsTheFrameAtTheLargestWholeScale) {
    // Left as scaling_rule builds it. The rows below show it fitting and centring, where the same
    // rule passed through without_fitting put the frame at the corner.
    const ScalingRule fixed_window = scaling_rule(0, 0, 0);
    // Worked row: 1280 x 1005 gives min(1280 / 640, 1005 / 400) = min(2, 2.51), rounded down to 2,
    // so 1280 x 800. The spare 205 rows give top = 205 / 2 = 102 and bottom = 102 + 800 - 1 = 901.
    // Below 1 the scale is no longer whole: 500 x 300 gives min(0.78, 0.75) = 0.75, so 480 x 300,
    // left 10, smoothed.
    const RectCase cases[] = {
        {"maximized on 1280 x 1024 under a title bar: scale 2, bars above and below",
         {1280, 1005},
         fixed_window,
         {0, 102, 1279, 901, 1280, 800, 2.0f, 2.0f, Letterbox::every_side, false}},
        {"the same at scale 2: nothing changes, the window is not twice the frame",
         {1280, 1005},
         at_whole_scale(fixed_window, 2),
         {0, 102, 1279, 901, 1280, 800, 2.0f, 2.0f, Letterbox::every_side, false}},
        {"scale 2 maximized on a 1920 x 1080 screen: scale 2 still, centred both ways",
         {1920, 1080},
         at_whole_scale(fixed_window, 2),
         {320, 140, 1599, 939, 1280, 800, 2.0f, 2.0f, Letterbox::every_side, false}},
        {"larger than the frame but not twice: scale 1, centred",
         {800, 500},
         fixed_window,
         {80, 50, 719, 449, 640, 400, 1.0f, 1.0f, Letterbox::every_side, false}},
        {"a tall tile: the width decides the scale",
         {700, 2000},
         fixed_window,
         {30, 800, 669, 1199, 640, 400, 1.0f, 1.0f, Letterbox::every_side, false}},
        {"an odd spare width: the extra pixel goes to the right",
         {641, 400},
         fixed_window,
         {0, 0, 639, 399, 640, 400, 1.0f, 1.0f, Letterbox::every_side, false}},
        {"a tile smaller than the frame: shrunk with its aspect, smoothed",
         {500, 300},
         fixed_window,
         {10, 0, 489, 299, 480, 300, 0.75f, 0.75f, Letterbox::every_side, true}},
        {"scale 3 window given back its own size: drawn whole, no bars",
         {1920, 1200},
         at_whole_scale(fixed_window, 3),
         {0, 0, 1919, 1199, 1920, 1200, 3.0f, 3.0f, Letterbox::none, false}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_rect(destination_rect(c.window, text_frame, c.rule), c.expected);
    }
    // Resizable windows and full screen keep their own rules.
    EXPECT_FALSE(scaling_rule(0, 1, 0).fit_imposed_size);
    EXPECT_FALSE(scaling_rule(1, 0, 0).fit_imposed_size);
}

TEST(RendererLayout, FramePixelsMapToWindowPixelsWithoutGaps) {
    // The wide-screen row again: left 96, scale 2.7 both ways.
    const DestinationRect rect = destination_rect({1920, 1080}, text_frame, scaling_rule(2, 0, 0));
    // Pixel x covers left + x * 2.7 up to left + (x + 1) * 2.7 - 1, truncated.
    EXPECT_EQ(right_edge_of_frame_pixel(rect, 0), 96 + 2 - 1);
    EXPECT_EQ(right_edge_of_frame_pixel(rect, 9), 96 + 27 - 1);
    // 640 x 2.7 = 1728, so the last frame pixel ends exactly on the rectangle's inclusive right
    // edge.
    EXPECT_EQ(right_edge_of_frame_pixel(rect, 639), rect.right);

    ScalingRule fixed_at_2 = scaling_rule(0, 0, 0);
    // The same as at_whole_scale, written out.
    fixed_at_2.whole_scale = 2;
    const DestinationRect doubled = destination_rect({1280, 800}, text_frame, fixed_at_2);
    // At a whole scale of 2 each frame pixel takes two columns, so pixel x ends at 2x + 1 and
    // pixel 7 ends at 15.
    EXPECT_EQ(right_edge_of_frame_pixel(doubled, 0), 1);
    EXPECT_EQ(right_edge_of_frame_pixel(doubled, 7), 15); // the first cell's last column
    EXPECT_EQ(right_edge_of_frame_pixel(doubled, 639), 1279);
}

// scaled_size multiplies width and height by the same whole factor: 320 x 200 at 8 gives 2560 x
// 1600.
TEST(RendererLayout, ScaledSizeMultipliesBothSides) {
    EXPECT_EQ(scaled_size(text_frame, 1), text_frame);
    EXPECT_EQ(scaled_size(text_frame, 2), (PixelSize{1280, 800}));
    EXPECT_EQ(scaled_size({320, 200}, 8), (PixelSize{2560, 1600}));
}

// expected is empty when window_resize_for_frame should ask for no resize at all.
struct SizingCase {
    const char* name;
    WindowSizing sizing;
    std::optional<PixelSize> expected;
};

// Worked resizable rows. 800 x 400 from 640 x 400 changed only the width, so the height becomes
// 800 x 400 / 640 = 500. 640 x 800 changed only the height, so the width becomes 800 x 640 / 400 =
// 1280. 1000 x 450 changed the width by 360 and the height by 50, so the width wins and the height
// is 625. 740 x 500 changed both by 100, and the height wins the tie.
TEST(RendererLayout, WindowSizeFollowsTheFrame) {
    const SizingCase cases[] = {
        {"fixed window dragged larger snaps back",
         {.window = {800, 500}, .prev_window = {640, 400}, .frame = text_frame},
         PixelSize{640, 400}},
        {"fixed window of the frame's size stays",
         {.window = {640, 400}, .prev_window = {640, 400}, .frame = text_frame},
         std::nullopt},
        {"no snapping: a different size stays while the frame keeps its size",
         {.window = {800, 500},
          .prev_window = {640, 400},
          .frame = text_frame,
          .snap_window_to_frame = false},
         std::nullopt},
        {"no snapping: a new frame size resizes the window",
         {.window = {640, 400},
          .prev_window = {640, 400},
          .frame = {320, 200},
          .snap_window_to_frame = false,
          .frame_size_changed = true},
         PixelSize{320, 200}},
        {"resizable, widened: the height follows the width",
         {.window = {800, 400}, .prev_window = {640, 400}, .frame = text_frame, .resize_mode = 1},
         PixelSize{800, 500}},
        {"resizable, made taller: the width follows the height",
         {.window = {640, 800}, .prev_window = {640, 400}, .frame = text_frame, .resize_mode = 1},
         PixelSize{1280, 800}},
        {"resizable, both changed: the larger change wins",
         {.window = {1000, 450}, .prev_window = {640, 400}, .frame = text_frame, .resize_mode = 2},
         PixelSize{1000, 625}},
        {"resizable, equal changes: the height wins",
         {.window = {740, 500}, .prev_window = {640, 400}, .frame = text_frame, .resize_mode = 1},
         PixelSize{800, 500}},
        {"resizable with the frame's aspect stays when not snapping",
         {.window = {800, 500},
          .prev_window = {800, 400},
          .frame = text_frame,
          .resize_mode = 1,
          .snap_window_to_frame = false},
         std::nullopt},
        {"resizable with the frame's aspect still snaps back while snapping",
         {.window = {800, 500}, .prev_window = {800, 400}, .frame = text_frame, .resize_mode = 1},
         PixelSize{640, 400}},
        {"resizable at the aspect the renderer last asked for stays",
         {.window = {801, 500},
          .prev_window = {800, 500},
          .frame = text_frame,
          .window_aspect_set = 801.0f / 500.0f,
          .resize_mode = 1,
          .snap_window_to_frame = false},
         std::nullopt},
    };
    for (const SizingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WindowResize> resize = window_resize_for_frame(c.sizing);
        // ASSERT rather than EXPECT: when presence differs, the row stops before *c.expected is
        // read.
        ASSERT_EQ(resize.has_value(), c.expected.has_value());
        if (resize) {
            EXPECT_EQ(resize->size, *c.expected);
            // keeps_aspect is expected only for a resizable window, and only when the new size is
            // not the frame's own size. A snap back to the frame counts as a plain resize.
            EXPECT_EQ(resize->keeps_aspect,
                      c.sizing.resize_mode != 0 && !(*c.expected == c.sizing.frame));
        }
    }
}

} // namespace

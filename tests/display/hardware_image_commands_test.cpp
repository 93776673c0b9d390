// The hardware-image command list: a layer's commands become quads inside the frame's place in
// the window, in order of recording, and a broken list shows its alert.
#include "runtime/display/hardware_image_commands.h"

#include "runtime/core/runtime_tables.h"
#include "runtime/display/renderer_services.h"
#include "runtime/display/renderer_texture.h"
#include "tests/support/message_box_recorder.h"

#include <gtest/gtest.h>

namespace {

// The runtime tables are created once for the suite. Each test gets a fresh command group and a
// single image row, which TearDown frees again.
class HardwareImageCommandsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { create_runtime_tables(); }
    void SetUp() override {
        // Starting a new group here and in TearDown frees the command rows of the test before, as
        // ANewGroupFreesTheOldCommands checks.
        begin_hardware_image_commands();
        // An 8 x 4 image in a 16 x 8 texture (padded), as the window thread would have made it.
        image_ = table_add(runtime_tables.hardware_images);
        HardwareImage& image = *hardware_image(image_);
        image = {};
        image.width = 8;
        image.height = 4;
        image.texture = 77;
        image.texture_width = 16;
        image.texture_height = 8;
    }
    void TearDown() override {
        begin_hardware_image_commands();
        table_free(runtime_tables.hardware_images, image_);
    }
    // Every command copies the 4 x 2 source block at (2, 1) to a 4 x 2 block at (dest_x, 10). Only
    // the layer and dest_x vary.
    HardwareImageCommand command(int32_t layer, int16_t dest_x) const {
        return {.image = image_,
                .source_x = 2,
                .source_y = 1,
                .source_width = 4,
                .source_height = 2,
                .dest_x = dest_x,
                .dest_y = 10,
                .dest_width = 4,
                .dest_height = 2,
                .layer = layer,
                .next = 0};
    }
    static std::vector<float> lefts(const std::vector<ImagePlacement>& placements) {
        std::vector<float> result;
        for (const ImagePlacement& placement : placements)
            result.push_back(placement.quad.left);
        return result;
    }

    // The row returned by table_add for the test's image.
    int64_t image_ = 0;
    // The frame drawn twice as large, 100 pixels from the window's left edge.
    const DestinationRect rect_{.left = 100, .top = 0, .scale_x = 2.0f, .scale_y = 2.0f};
};

// Placement maps x to 100 + 2 * dest_x and y to 2 * dest_y. Dest 0 and 20 become lefts 100 and
// 140, top 20, right 100 + 8 = 108 and bottom 24. The texture edges are pulled in by 0.01 texel
// over the 16 x 8 texture: 2.01 / 16 to 5.99 / 16 across and 1.01 / 8 to 2.99 / 8 down. The
// hardware1 command at 50 lands at 200.
TEST_F(HardwareImageCommandsTest, ALayersCommandsArePlacedInOrderInsideTheScaledFrame) {
    record_hardware_image_command(command(hardware_layer, 0));
    record_hardware_image_command(command(hardware1_layer, 50));
    record_hardware_image_command(command(hardware_layer, 20));
    const std::vector<ImagePlacement> placements = hardware_image_placements(hardware_layer, rect_);
    EXPECT_EQ(lefts(placements), (std::vector<float>{100, 140}));
    const TexturedQuad& quad = placements[0].quad;
    EXPECT_EQ(placements[0].texture, 77u);
    EXPECT_FLOAT_EQ(quad.top, 20);
    EXPECT_FLOAT_EQ(quad.right, 108);
    EXPECT_FLOAT_EQ(quad.bottom, 24);
    EXPECT_FLOAT_EQ(quad.tex_left, 2.01f / 16);
    EXPECT_FLOAT_EQ(quad.tex_right, 5.99f / 16);
    EXPECT_FLOAT_EQ(quad.tex_top, 1.01f / 8);
    EXPECT_FLOAT_EQ(quad.tex_bottom, 2.99f / 8);
    EXPECT_EQ(lefts(hardware_image_placements(hardware1_layer, rect_)), std::vector<float>{200});
}

TEST_F(HardwareImageCommandsTest, ANewGroupFreesTheOldCommands) {
    record_hardware_image_command(command(hardware_layer, 0));
    // The first row is read before the new group is started, so the test can check that the row is
    // gone afterwards.
    const int64_t first = hardware_command_group().first;
    begin_hardware_image_commands();
    EXPECT_EQ(table_get(runtime_tables.hardware_image_commands, first), nullptr);
    EXPECT_TRUE(hardware_image_placements(hardware_layer, rect_).empty());
}

TEST_F(HardwareImageCommandsTest, ABrokenListShowsItsAlert) {
    MessageBoxRecorder recorder;
    record_hardware_image_command(command(hardware_layer, 0));
    record_hardware_image_command(command(hardware_layer, 10));
    record_hardware_image_command(command(hardware_layer, 20));
    const HardwareCommandGroup whole = hardware_command_group();

    // A group whose last is 0 yields no placements and raises the first alert.
    set_hardware_command_group({.first = whole.first, .last = 0});
    EXPECT_TRUE(hardware_image_placements(hardware_layer, rect_).empty());
    set_hardware_command_group(whole);

    // The second command's row freed behind the list's back: the walk stops there.
    const int64_t second = static_cast<HardwareImageCommand*>(
                               table_get(runtime_tables.hardware_image_commands, whole.first))
                               ->next;
    table_free(runtime_tables.hardware_image_commands, second);
    // Only the first command, at left 100, is placed before the walk hits the freed row and raises
    // the second alert.
    EXPECT_EQ(lefts(hardware_image_placements(hardware_layer, rect_)), std::vector<float>{100});

    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[0].text, "Rendering: Last HGC is NULL!");
    EXPECT_EQ(recorder.boxes()[1].text, "Renderer: Command does not exist.");
    set_hardware_command_group({}); // the rows after the gap are the test's to lose
}

} // namespace

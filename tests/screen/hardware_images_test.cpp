// Hardware images on the program's side: the copy that makes one, the checks of a placement and
// of a free.
// The window thread's side (textures, drawing) is seen in the end-to-end tests.
#include "runtime/screen/hardware_images.h"

#include "runtime/core/runtime_tables.h"
#include "runtime/display/renderer_services.h"
#include "runtime/display/renderer_texture.h"
#include "tests/screen/startup_screen.h"

namespace {

class HardwareImagesTest : public StartupScreen {
  protected:
    // Runtime tables are created only when the hardware image table is still absent.
    static void SetUpTestSuite() {
        if (runtime_tables.hardware_images == nullptr) create_runtime_tables();
    }
    // The mode is passed as given, so the image takes the true colour mode instead of the write
    // page's look.
    static int32_t true_colour_image(int32_t width, int32_t height) {
        return image_create(width, height, true_colour_mode, true);
    }
};

// A hardware handle maps back to its table entry as -handle - hardware_handle_base; the texture is
// still 0 because only the window thread creates textures.
TEST_F(HardwareImagesTest, ACopyOfATrueColourImageInTheHardwareModeIsAHardwareImage) {
    const int32_t source = true_colour_image(60, 30);
    const int32_t handle = image_copy(source, hardware_image_mode, true);
    EXPECT_EQ(take_error(), 0);
    ASSERT_TRUE(is_hardware_image_handle(handle)) << handle;
    EXPECT_FALSE(is_hardware_image_handle(source));
    const HardwareImage* image =
        hardware_image(-static_cast<int64_t>(handle) - hardware_handle_base);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 60);
    EXPECT_EQ(image->height, 30);
    EXPECT_EQ(image->texture, 0u) << "made by the window thread, not here";
}

// The source must be true colour: text page 0 is refused, and so is a copy into mode 13 instead of
// the hardware mode.
TEST_F(HardwareImagesTest, OnlyATrueColourImageBecomesOne) {
    // Page 0 is a text page.
    EXPECT_EQ(image_copy(0, hardware_image_mode, true), -1);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
    EXPECT_EQ(image_copy(true_colour_image(4, 4), 13, true), -1);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
}

// Only the two hardware layers accept a placement; a software image's handle and a handle far past
// the table both give invalid_handle.
TEST_F(HardwareImagesTest, APlacementNeedsAHardwareImageAndAHardwareLayer) {
    const int32_t source = true_colour_image(2, 2);
    const int32_t handle = image_copy(source, hardware_image_mode, true);
    const struct {
        int32_t handle, layer, error;
    } cases[] = {
        {handle, hardware_layer, 0},
        {handle, hardware1_layer, 0},
        {handle, software_layer, error_number::illegal_function_call},
        {handle, gl_layer, error_number::illegal_function_call},
        {source, hardware_layer, error_number::invalid_handle},
        {-hardware_handle_base - 100000, hardware_layer, error_number::invalid_handle},
    };
    for (const auto& c : cases) {
        hardware_image_put(c.handle, 10, 20, c.layer);
        EXPECT_EQ(take_error(), c.error) << c.handle << " in layer " << c.layer;
    }
}

// Once freed, the handle gives invalid_handle whether it is freed again or placed, as does a
// handle that was never made.
TEST_F(HardwareImagesTest, AFreedImageNamesNoImageAnyMore) {
    const int32_t handle = image_copy(true_colour_image(2, 2), hardware_image_mode, true);
    hardware_image_put(handle, 0, 0, hardware_layer);
    image_free(handle, true);
    EXPECT_EQ(take_error(), 0);
    image_free(handle, true);
    EXPECT_EQ(take_error(), error_number::invalid_handle) << "freed twice";
    hardware_image_put(handle, 0, 0, hardware_layer);
    EXPECT_EQ(take_error(), error_number::invalid_handle) << "placed once freed";
    image_free(-hardware_handle_base - 100000, true);
    EXPECT_EQ(take_error(), error_number::invalid_handle) << "never made";
}

} // namespace

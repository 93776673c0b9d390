// The window icon's pictures: the built-in images made at start-up, which handles may name an
// icon, and how an image becomes an icon picture.
#include "runtime/core/icon_images.h"
#include "runtime/core/window_icon.h"
#include "tests/screen/startup_screen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The fixture hides the window so that set_window_icon only checks its handles.
// reset_runtime_for_tests does not touch window_hidden, so TearDown puts it back itself.
class WindowIconTest : public StartupScreen {
  protected:
    void SetUp() override {
        StartupScreen::SetUp();
        // No window will be shown: set_window_icon checks its handles and returns.
        runtime_control.window_hidden = 1;
    }
    void TearDown() override {
        runtime_control.window_hidden = 0;
        StartupScreen::TearDown();
    }
};

TEST_F(WindowIconTest, TheBuiltInPicturesBecome32BitImagesAtStartUp) {
    // Each built-in picture must become a true-colour image of its own size. An index of 0 fails
    // the check, and the pixels must equal the stored tables byte for byte, 4 bytes per pixel.
    create_default_icon_images();
    const struct {
        int32_t index, size_px;
        const uint32_t* pixels;
    } icons[] = {{default_icon_images().small, icon_small_px, default_icon_small_pixels.data()},
                 {default_icon_images().large, icon_large_px, default_icon_large_pixels.data()}};
    for (const auto& icon : icons) {
        ASSERT_NE(icon.index, 0);
        const ImageRecord& image = *image_record(icon.index);
        EXPECT_EQ(image.mode, true_colour_mode);
        EXPECT_EQ(image.width, icon.size_px);
        EXPECT_EQ(image.height, icon.size_px);
        EXPECT_EQ(std::memcmp(image.pixels, icon.pixels, icon.size_px * icon.size_px * 4), 0);
    }
}

TEST_F(WindowIconTest, HandlesMustNameAPixelImageOrAPixelPage) {
    // With flags 0 the handles are not looked at, so even 99 gives no error. Otherwise the large
    // handle, and the small one when icon_small_handle_given is set, must name an image (else 258)
    // and must not be text page 0 (else 5).
    const int32_t image = image_create(8, 8, true_colour_mode, true);
    const struct {
        const char* what;
        int64_t large, small;
        int32_t flags, error;
    } cases[] = {
        {"no handles", 99, 99, 0, 0},
        {"an image", image, 0, icon_handles_given, 0},
        {"an image for each size", image, image, icon_handles_given | icon_small_handle_given, 0},
        {"a handle of no image", -500, 0, icon_handles_given, 258},
        {"a freed-looking handle beyond 32 bits", -(int64_t{1} << 40), 0, icon_handles_given, 258},
        {"a bad small handle", image, -500, icon_handles_given | icon_small_handle_given, 258},
        {"the text page 0", 0, 0, icon_handles_given, 5},
        {"a text small page", image, 0, icon_handles_given | icon_small_handle_given, 5},
    };
    // The low 32 bits of -(1 << 40) are all zero, so cutting it to 32 bits would give page 0 and
    // error 5. The expected 258 shows the whole 64-bit value is checked.
    for (const auto& c : cases) {
        set_window_icon(c.large, c.small, c.flags);
        EXPECT_EQ(take_error(), c.error) << c.what;
    }
}

TEST_F(WindowIconTest, AnImageIsStretchedOverThePictureInItsOwnColours) {
    // 2 x 2 true-colour image: each quarter of the icon takes one pixel.
    const int32_t handle = image_create(2, 2, true_colour_mode, true);
    // The record is looked up with the negated handle. Each of the four pixels covers one 8 x 8
    // quarter of the 16 x 16 picture.
    const ImageRecord& image = *image_record(-handle);
    const uint32_t colours[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF};
    std::memcpy(image.pixels, colours, sizeof colours);
    const std::vector<uint32_t> picture = icon_picture_of(image, 16);
    ASSERT_EQ(picture.size(), 256u);
    EXPECT_EQ(picture[0], colours[0]);
    EXPECT_EQ(picture[15], colours[1]);
    EXPECT_EQ(picture[15 * 16], colours[2]);
    EXPECT_EQ(picture[255], colours[3]);
    // Pixel (7, 7) is the last of the top-left quarter and (8, 8) the first of the bottom-right
    // one, so the stretch splits exactly at 8. The 0x80 alpha of colours[3] comes through
    // unchanged.
    EXPECT_EQ(picture[7 * 16 + 7], colours[0]);
    EXPECT_EQ(picture[8 * 16 + 8], colours[3]);

    // An indexed image gives its palette's colours.
    const int32_t indexed = image_create(1, 1, 13, true);
    // An indexed image's pixel value 4 is mapped through the image's own palette; any picture
    // index shows it, since the single pixel covers the whole picture.
    const ImageRecord& indexed_image = *image_record(-indexed);
    indexed_image.pixels[0] = 4;
    EXPECT_EQ(icon_picture_of(indexed_image, 16)[100], indexed_image.palette[4]);
}

} // namespace

// Images and screen pages: start-up screen, text sizes, pixel modes, roles, create/copy/free.
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_control.h"
#include "tests/screen/startup_screen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using PagesTest = StartupScreen;

// Cells are two bytes, character first and attribute second, so 0x0720 is a space (0x20) with
// attribute 7.
uint16_t cell_word(const uint8_t* cell) {
    return static_cast<uint16_t>(cell[0] | cell[1] << 8);
}

// The display page equals the negation of page_get(0), so page handles are negated indexes. Each
// of the eight pages sits at 0xB8000 plus 4096 times its number without owning its pixels, all
// 65536 bytes from 0xB8000 hold blank cells, and palette entries past the first 16 are zero.
TEST_F(PagesTest, StartUpLeavesEightBlank80By25PagesInVideoMemoryWithPageZeroInEveryRole) {
    const ImageRecord& first = page(0);
    EXPECT_EQ(get_display_page(), get_write_page());
    EXPECT_EQ(get_read_page(), get_write_page());
    EXPECT_EQ(&write_page(), &first);
    EXPECT_EQ(display_page_record(), &first);
    EXPECT_EQ(get_display_page(), -page_get(0));

    EXPECT_EQ(first.text, 1);
    EXPECT_EQ(first.mode, 0);
    EXPECT_EQ(first.width, 80);
    EXPECT_EQ(first.height, 25);
    EXPECT_EQ(first.bytes_per_pixel, 2);
    EXPECT_EQ(first.bits_per_pixel, 16);
    EXPECT_EQ(first.mask, 0xFFFFu);
    EXPECT_EQ(first.font, 16u);
    EXPECT_EQ(first.cursor_row, 1);
    EXPECT_EQ(first.cursor_col, 1);
    EXPECT_EQ(first.view_top, 1);
    EXPECT_EQ(first.view_bottom, 24);
    EXPECT_EQ(first.fg_color, 7u);
    EXPECT_EQ(first.bg_color, 0u);
    EXPECT_EQ(first.draw_color, 7u);
    EXPECT_EQ(first.cursor_visible, 0);
    EXPECT_EQ(first.cursor_start, 4);
    EXPECT_EQ(first.cursor_end, 4);
    EXPECT_EQ(first.transparent, -1);
    EXPECT_EQ(first.pending_newline, 0);
    EXPECT_EQ(first.ownership, owns_palette | is_screen_page);

    for (int32_t number = 0; number < 8; ++number) {
        const ImageRecord& each = page(number);
        EXPECT_EQ(each.pixels, conventional_memory + 0xB8000 + number * 4096) << number;
        EXPECT_EQ(each.palette, first.palette) << number;
        EXPECT_TRUE(each.ownership & is_screen_page) << number;
        EXPECT_FALSE(each.ownership & owns_pixels) << number;
    }
    for (uint32_t offset = 0; offset < 65536; offset += 2)
        ASSERT_EQ(cell_word(conventional_memory + 0xB8000 + offset), 0x0720) << offset;
    for (int entry = 0; entry < 16; ++entry)
        EXPECT_EQ(first.palette[entry], palette_tables.working_default_palette_256[entry]) << entry;
    for (int entry = 16; entry < 256; ++entry)
        EXPECT_EQ(first.palette[entry], 0u) << entry;
    EXPECT_EQ(screen_text(), std::vector<std::string>(25));
}

// Both -1 and a handle far past the table resolve to index 0 and leave invalid_handle behind.
TEST_F(PagesTest, IndexesZeroAndOneAreNeverImages) {
    EXPECT_FALSE(image_record(0)->valid);
    EXPECT_FALSE(image_record(1)->valid);
    EXPECT_EQ(image_index_from_handle(-1), 0);
    EXPECT_EQ(take_error(), error_number::invalid_handle);
    EXPECT_EQ(image_index_from_handle(-100000), 0);
    EXPECT_EQ(take_error(), error_number::invalid_handle);
}

// Offset (2 * 80 + 4) * 2 is the cell at row index 2, column index 4, so that row of page 0's text
// shows "Hi" after four spaces.
TEST_F(PagesTest, VideoMemoryAndPageZeroAreTheSameBytes) {
    std::memcpy(conventional_memory + 0xB8000 + (2 * 80 + 4) * 2, "H\x07i\x07", 4);
    EXPECT_EQ(screen_text()[2], "    Hi");
}

// Asking for page 9 again returns the same index, and page 8, asked for afterwards, gets a
// different nonzero one; such a page owns its pixels because it does not live in video memory.
TEST_F(PagesTest, APageBeyondTheEightIsMadeOnceWithTheScreensShapeFontAndPalette) {
    const int32_t index = page_get(9);
    ASSERT_NE(index, 0);
    const ImageRecord& ninth = *image_record(index);
    EXPECT_EQ(ninth.width, 80);
    EXPECT_EQ(ninth.height, 25);
    EXPECT_EQ(ninth.font, 16u);
    EXPECT_EQ(ninth.palette, page(0).palette);
    EXPECT_EQ(ninth.ownership, owns_pixels | is_screen_page);
    EXPECT_EQ(page_text(ninth), std::vector<std::string>(25));
    EXPECT_EQ(page_get(9), index);
    EXPECT_EQ(page_get(8) != 0 && page_get(8) != index, true);
}

// page_bytes steps the page addresses: 80x25 pages are 4096 bytes apart, 80x43 ones 6880. At
// 132x60, four pages of 15840 take 63360 bytes, below the 65536 checked at start-up, while five
// would need 79200; from page 4 on each page owns its pixels instead. The write page returns to
// page 0 after every change.
TEST_F(PagesTest, EveryTextSizeGetsItsFontAndPagesInVideoMemoryWhileTheyFit) {
    const struct {
        int32_t columns, rows;
        uint32_t font;
        uint32_t page_bytes;
        int32_t pages_in_video_memory;
    } cases[] = {
        {40, 25, 17, 2048, 8}, {80, 43, 14, 6880, 8},  {40, 43, 15, 3440, 8}, {80, 50, 8, 8000, 8},
        {40, 50, 9, 4000, 8},  {132, 60, 8, 15840, 4}, {80, 25, 16, 4096, 8},
    };
    for (const auto& c : cases) {
        screen_width(0, c.columns, c.rows, width_columns_given | width_rows_given);
        ASSERT_EQ(take_error(), 0) << c.columns << "x" << c.rows;
        for (int32_t number = 0; number < 8; ++number) {
            const ImageRecord& each = page(number);
            EXPECT_EQ(each.width, c.columns);
            EXPECT_EQ(each.height, c.rows);
            EXPECT_EQ(each.font, c.font);
            EXPECT_EQ(each.view_bottom, c.rows - 1);
            const bool in_video_memory = number < c.pages_in_video_memory;
            EXPECT_EQ(each.pixels == conventional_memory + 0xB8000 + number * c.page_bytes,
                      in_video_memory)
                << c.columns << "x" << c.rows << " page " << number;
            EXPECT_EQ((each.ownership & owns_pixels) != 0, !in_video_memory);
            EXPECT_EQ(page_text(each), std::vector<std::string>(c.rows));
        }
        EXPECT_EQ(&write_page(), &page(0));
    }
}

// The mask is 2 to the bits minus 1, and the text region's last row is height / font - 1, e.g.
// mode 9 gives 350 / 14 - 1 = 24. Only mode 13's pixels sit at 0xA0000.
TEST_F(PagesTest, PixelModesBuildOnePageOfTheirSizeAndDefaults) {
    const struct {
        int32_t mode;
        uint16_t width, height;
        uint8_t bits;
        uint32_t font, foreground;
    } cases[] = {
        {1, 320, 200, 2, 8, 3},   {2, 640, 200, 1, 8, 1},    {7, 320, 200, 4, 8, 15},
        {8, 640, 200, 4, 8, 15},  {9, 640, 350, 4, 14, 15},  {10, 640, 350, 2, 14, 3},
        {11, 640, 480, 1, 16, 1}, {12, 640, 480, 4, 16, 15}, {13, 320, 200, 8, 8, 15},
    };
    for (const auto& c : cases) {
        screen_set_mode(c.mode, 0, 0, screen_mode_given);
        ASSERT_EQ(take_error(), 0) << c.mode;
        const ImageRecord& screen_page = write_page();
        EXPECT_EQ(screen_page.mode, c.mode);
        EXPECT_EQ(screen_page.text, 0);
        EXPECT_EQ(screen_page.width, c.width) << c.mode;
        EXPECT_EQ(screen_page.height, c.height) << c.mode;
        EXPECT_EQ(screen_page.bits_per_pixel, c.bits) << c.mode;
        EXPECT_EQ(screen_page.mask, (1u << c.bits) - 1) << c.mode;
        EXPECT_EQ(screen_page.font, c.font) << c.mode;
        EXPECT_EQ(screen_page.fg_color, c.foreground) << c.mode;
        EXPECT_EQ(screen_page.view_bottom, c.height / c.font - 1) << c.mode;
        EXPECT_EQ(screen_page.graphics.view_x2, c.width - 1);
        EXPECT_EQ(screen_page.graphics.turtle_scale, 1.0);
        EXPECT_EQ(screen_page.pixels == conventional_memory + 0xA0000, c.mode == 13) << c.mode;
        EXPECT_EQ(display_page_record(), &screen_page);
    }
}

// Mode 13's 320 x 200 pixels in 8-pixel cells make 40 x 25 cells, so returning to text gives 40
// columns, 25 rows and font 17.
TEST_F(PagesTest, BackToTextModeTheOldCellSizeChoosesTheTextShape) {
    const struct {
        int32_t pixel_mode;
        uint16_t columns, rows;
        uint32_t font;
    } cases[] = {{13, 40, 25, 17}, {9, 80, 25, 16}, {12, 80, 25, 16}};
    for (const auto& c : cases) {
        screen_set_mode(c.pixel_mode, 0, 0, screen_mode_given);
        screen_set_mode(0, 0, 0, screen_mode_given);
        EXPECT_EQ(write_page().width, c.columns) << c.pixel_mode;
        EXPECT_EQ(write_page().height, c.rows) << c.pixel_mode;
        EXPECT_EQ(write_page().font, c.font) << c.pixel_mode;
    }
}

// Following 80x60 text, mode 12 takes the 8-pixel font, making the last text row 480 / 8 - 1 = 59.
TEST_F(PagesTest, Mode12After80By60TextUsesThe8PixelFont) {
    screen_width(0, 80, 60, width_columns_given | width_rows_given);
    screen_set_mode(12, 0, 0, screen_mode_given);
    EXPECT_EQ(write_page().font, 8u);
    EXPECT_EQ(write_page().view_bottom, 480 / 8 - 1);
}

// A negative mode is read as an image handle, so -1 gives invalid_handle rather than
// illegal_function_call; after every refusal the write page is unchanged and still in mode 0.
TEST_F(PagesTest, UnknownModesAndNegativePagesAreRefusedAndChangeNothing) {
    const ImageRecord* before = &write_page();
    for (int32_t mode : {3, 4, 5, 6, 14, 32, 256}) {
        screen_set_mode(mode, 0, 0, screen_mode_given);
        EXPECT_EQ(take_error(), error_number::illegal_function_call) << mode;
    }
    screen_set_mode(0, -1, 0, screen_active_page_given);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
    screen_set_mode(0, 0, -2, screen_visual_page_given);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
    screen_set_mode(-1, 0, 0, screen_mode_given);
    EXPECT_EQ(take_error(), error_number::invalid_handle);
    EXPECT_EQ(&write_page(), before);
    EXPECT_EQ(write_page().mode, 0);
}

TEST_F(PagesTest, OnlyABareMode0LeavesTheStartUpScreenUntouched) {
    const struct {
        int32_t mode, active, visual;
        uint32_t given;
        bool untouched_after;
    } cases[] = {
        {0, 0, 0, screen_mode_given, true},
        {0, 0, 0, screen_mode_given | screen_active_page_given, false},
        {0, 1, 0, screen_active_page_given, false},
        {13, 0, 0, screen_mode_given, false},
        {4, 0, 0, screen_mode_given, false},
    };
    for (const auto& c : cases) {
        set_startup_screen_untouched(true);
        screen_set_mode(c.mode, c.active, c.visual, c.given);
        // Any error from a case, such as mode 4's refusal, is taken here so it cannot leak into
        // the next case.
        take_error();
        EXPECT_EQ(startup_screen_untouched(), c.untouched_after) << c.mode << " " << c.given;
    }
}

// Page 0's cursor row is set so the check that page 3 keeps its own defaults (view 1 to 24, colour
// 7) would show any state carried over from page 0.
TEST_F(PagesTest, TheActivePageTakesWritesWhileTheVisualPageStaysShown) {
    page(0).cursor_row = 20;
    screen_set_mode(0, 2, 0, screen_active_page_given | screen_visual_page_given);
    EXPECT_EQ(&write_page(), &page(2));
    EXPECT_EQ(&read_page(), &page(2));
    EXPECT_EQ(display_page_record(), &page(0));

    screen_set_mode(0, 3, 0, screen_active_page_given);
    EXPECT_EQ(&write_page(), &page(3));
    EXPECT_EQ(display_page_record(), &page(3)) << "the visual page follows a lone active page";
    EXPECT_EQ(write_page().view_top, 1);
    EXPECT_EQ(write_page().view_bottom, 24);
    EXPECT_EQ(write_page().fg_color, 7u);
}

// While the image is the screen it counts as a screen page and cannot be freed; after text mode
// returns it is a plain image again, its 320 / 8 by 200 / 8 cells giving 40 columns, and then it
// can be freed.
TEST_F(PagesTest, AProgramImageCanBecomeTheScreenAndIsKeptWhenTextModeReturns) {
    const int32_t handle = image_create(320, 200, 13, true);
    ASSERT_LT(handle, -1);
    screen_set_mode(handle, 0, 0, screen_mode_given);
    EXPECT_EQ(get_display_page(), handle);
    EXPECT_EQ(get_write_page(), handle);
    image_free(handle, true);
    EXPECT_EQ(take_error(), error_number::illegal_function_call) << "it is a screen page now";

    screen_set_mode(0, 0, 0, screen_mode_given);
    EXPECT_EQ(write_page().mode, 0);
    EXPECT_EQ(write_page().width, 40) << "the image's 40 x 25 cells choose the text shape";
    ASSERT_TRUE(image_record(-handle)->valid);
    EXPECT_FALSE(image_record(-handle)->ownership & is_screen_page);
    image_free(handle, true);
    EXPECT_EQ(take_error(), 0);
    EXPECT_FALSE(image_record(-handle)->valid);
}

// Refused arguments give handle 0 with illegal_function_call. Freed slots are reused last-freed
// first: freeing first and then second makes the next two creations return second, then first.
TEST_F(PagesTest, ImageCreateChecksItsArgumentsAndReusesTheLastFreedSlot) {
    const struct {
        int32_t width, height, mode;
        bool mode_given;
    } refused[] = {{0, 10, 13, true}, {10, 0, 13, true},  {-5, 10, 13, true},
                   {10, 10, 3, true}, {10, 10, 14, true}, {70000, 1, 13, true}};
    for (const auto& c : refused) {
        EXPECT_EQ(image_create(c.width, c.height, c.mode, c.mode_given), 0);
        EXPECT_EQ(take_error(), error_number::illegal_function_call) << c.width << " " << c.mode;
    }
    const int32_t first = image_create(16, 8, 32, true);
    const int32_t second = image_create(16, 8, 256, true);
    ASSERT_LT(first, -1);
    ASSERT_LT(second, first);
    const ImageRecord& true_colour = *image_record(-first);
    EXPECT_EQ(true_colour.palette, nullptr);
    EXPECT_EQ(true_colour.fg_color, 0xFFFFFFFFu);
    EXPECT_EQ(true_colour.bg_color, 0xFF000000u);
    EXPECT_EQ(true_colour.bytes_per_pixel, 4);
    EXPECT_EQ(true_colour.mask, 0xFFFFFFFFu);
    EXPECT_EQ(image_record(-second)->palette[40], palette_tables.working_default_palette_256[40]);

    image_free(first, true);
    image_free(second, true);
    EXPECT_EQ(image_create(4, 4, 13, true), second);
    EXPECT_EQ(image_create(4, 4, 13, true), first);
}

// With no mode given the image copies the write page's palette into a palette of its own, a new
// pointer holding the same entries, along with its colours and font.
TEST_F(PagesTest, WithoutAModeANewImageCopiesTheWritePagesLook) {
    write_page().palette[3] = 0x00123456;
    write_page().fg_color = 14;
    write_page().bg_color = 1;
    const int32_t handle = image_create(10, 5, 0, false);
    const ImageRecord& image = *image_record(-handle);
    EXPECT_EQ(image.mode, 0);
    EXPECT_EQ(image.palette[3], 0x00123456u);
    EXPECT_NE(image.palette, write_page().palette);
    EXPECT_EQ(image.fg_color, 14u);
    EXPECT_EQ(image.bg_color, 1u);
    EXPECT_EQ(image.font, 16u);
    EXPECT_EQ(page_text(image), std::vector<std::string>(5));
}

// With the second argument false, a call with handle 0 reports no error and puts the write and
// read roles back on the display page.
TEST_F(PagesTest, FreeingRefusesScreenPagesAndMovesRolesOffAFreedImage) {
    image_free(get_write_page(), true);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
    EXPECT_TRUE(write_page().valid);
    image_free(0, true);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
    image_free(-5000, true);
    EXPECT_EQ(take_error(), error_number::invalid_handle);

    const int32_t handle = image_create(20, 10, 13, true);
    set_write_page(handle);
    set_read_page(handle);
    EXPECT_EQ(get_write_page(), handle);
    image_free(0, false);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(get_write_page(), get_display_page());
    EXPECT_EQ(get_read_page(), get_display_page());
}

// The copy has its own pixels, so changing page 0 afterwards leaves the copy's text "A".
TEST_F(PagesTest, ACopyOwnsItsPixelsAndPaletteAndIsNoScreenPage) {
    std::memcpy(page(0).pixels, "A\x07", 2);
    const int32_t handle = image_copy(0, 0, false);
    ASSERT_LT(handle, -1);
    ImageRecord& copy = *image_record(-handle);
    EXPECT_EQ(copy.ownership, owns_pixels | owns_palette);
    EXPECT_NE(copy.pixels, page(0).pixels);
    EXPECT_NE(copy.palette, page(0).palette);
    EXPECT_EQ(copy.palette[9], page(0).palette[9]);
    EXPECT_EQ(page_text(copy)[0], "A");
    page(0).pixels[0] = 'B';
    EXPECT_EQ(page_text(copy)[0], "A");

    EXPECT_EQ(image_copy(0, 13, true), -1);
    EXPECT_EQ(take_error(), error_number::illegal_function_call);
    EXPECT_EQ(image_copy(-4000, 0, false), -1);
    EXPECT_EQ(take_error(), error_number::invalid_handle);
}

// images_free_all releases every program image, copies included, while all eight screen pages stay
// valid.
TEST_F(PagesTest, FreeAllReleasesProgramImagesButNoPage) {
    const int32_t first = image_create(8, 8, 13, true);
    const int32_t second = image_copy(first, 13, true);
    images_free_all();
    EXPECT_FALSE(image_record(-first)->valid);
    EXPECT_FALSE(image_record(-second)->valid);
    for (int32_t number = 0; number < 8; ++number)
        EXPECT_TRUE(page(number).valid);
}

// A 16-colour source may go into a 256-colour image of the same size but not the other way, a text
// page cannot go into a 10 x 10 image, and unknown handles also give illegal_function_call here
// rather than invalid_handle; copying a page onto itself is no error.
TEST_F(PagesTest, PageCopyNeedsTheSameShapeAndRoomForTheColours) {
    std::memcpy(page(0).pixels, "Z\x07", 2);
    page_copy(0, 1);
    EXPECT_EQ(page_text(page(1))[0], "Z");

    const int32_t two_fifty_six = image_create(10, 10, 13, true);
    const int32_t sixteen = image_create(10, 10, 12, true);
    image_record(-sixteen)->pixels[0] = 9;
    page_copy(sixteen, two_fifty_six);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(image_record(-two_fifty_six)->pixels[0], 9);

    const struct {
        int32_t source, destination;
    } refused[] = {{two_fifty_six, sixteen}, {0, sixteen}, {-3000, 0}, {0, -3000}};
    for (const auto& c : refused) {
        page_copy(c.source, c.destination);
        EXPECT_EQ(take_error(), error_number::illegal_function_call)
            << c.source << " " << c.destination;
    }
    page_copy(0, 0);
    EXPECT_EQ(take_error(), 0);
}

// While an error is pending, creation, mode change, page selection and page copy all do nothing,
// and the pending error itself is left as it was.
TEST_F(PagesTest, APendingErrorStopsEveryProgramOperation) {
    runtime_control.pending_error = error_number::overflow;
    EXPECT_EQ(image_create(10, 10, 13, true), 0);
    screen_set_mode(13, 0, 0, screen_mode_given);
    set_write_page(2);
    std::memcpy(page(0).pixels, "Z\x07", 2);
    page_copy(0, 1);
    EXPECT_EQ(write_page().mode, 0);
    EXPECT_EQ(&write_page(), &page(0));
    EXPECT_EQ(page_text(page(1))[0], "");
    EXPECT_EQ(runtime_control.pending_error, error_number::overflow);
}

// Setting a font homes the cursor to row 1 and makes the last text row 480 / 8 - 1 = 59 for font
// 8, then 480 / 14 - 1 = 33 for font 14.
TEST_F(PagesTest, SetFontHomesTheCursorAndFitsTheRegionToTheFontsRows) {
    const int32_t handle = image_create(640, 480, 12, true);
    ImageRecord& image = *image_record(-handle);
    image.cursor_row = 7;
    image_set_font(8, image);
    EXPECT_EQ(image.cursor_row, 1);
    EXPECT_EQ(image.view_bottom, 59);
    image_set_font(14, image);
    EXPECT_EQ(image.view_bottom, 480 / 14 - 1);
}

TEST_F(PagesTest, ColoursResetFollowsTheWritePagesMode) {
    const struct {
        int32_t mode;
        uint32_t foreground, background;
    } cases[] = {{0, 7, 0},
                 {1, 3, 0},
                 {10, 3, 0},
                 {2, 1, 0},
                 {11, 1, 0},
                 {13, 15, 0},
                 {32, 0xFFFFFFFF, 0xFF000000}};
    for (const auto& c : cases) {
        const int32_t handle = image_create(16, 16, c.mode, true);
        set_write_page(handle);
        // Both colours are set to 5 first, so each reset visibly changes them; the draw colour
        // must then follow the foreground.
        write_page().fg_color = write_page().bg_color = 5;
        colors_reset();
        EXPECT_EQ(write_page().fg_color, c.foreground) << c.mode;
        EXPECT_EQ(write_page().bg_color, c.background) << c.mode;
        EXPECT_EQ(write_page().draw_color, c.foreground) << c.mode;
    }
}

} // namespace

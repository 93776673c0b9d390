// Building the screen for a mode, and choosing the active and visual pages.
#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/errors.h"
#include "runtime/screen/detail/page_state.h"
#include "runtime/screen/pages.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

using page_state::screen;

namespace {

// The page list always holds this many slots after free_screen_pages; slots with index 0 are
// empty.
constexpr int32_t screen_page_count = 8;

struct CellSize {
    int32_t columns = 0;
    int32_t rows = 0;
};

struct TextShape {
    int32_t columns;
    int32_t rows;
    int32_t font;
};

bool is_known_mode(int32_t mode) {
    return mode == 0 || mode == 1 || mode == 2 || (mode >= 7 && mode <= 13);
}

ImageRecord* first_page() {
    return screen.page_list.empty() ? nullptr : image_record(screen.page_list[0]);
}

// The current screen in the terms of a mode argument: its mode, or -index for a program's image.
std::optional<int32_t> current_screen_mode() {
    // Gives nullopt when there is no valid first page. The result is compared with a mode argument
    // to decide whether to rebuild.
    const ImageRecord* page = first_page();
    if (!page || !page->valid) return std::nullopt;
    if (screen.screen_is_program_image) return -screen.page_list[0];
    return page->mode;
}

CellSize current_cell_size() {
    const ImageRecord* page = first_page();
    if (!page || !page->valid) return {};
    return {text_columns(*page), text_rows(*page)};
}

void free_screen_pages() {
    for (size_t page = 0; page < screen.page_list.size(); ++page) {
        const int32_t index = screen.page_list[page];
        if (index == 0) continue;
        // A program's image used as the screen is not released, only unmarked as a screen page;
        // every other page is released. Afterwards the list is reset to eight empty slots.
        if (page == 0 && screen.screen_is_program_image)
            image_record(index)->ownership &= ~is_screen_page;
        else
            page_state::release_image(index);
    }
    screen.page_list.assign(screen_page_count, 0);
    screen.screen_is_program_image = false;
}

// Adds 1 to a font number for 40-column text, matching font_for_text_size.
int32_t double_width(int32_t font) {
    return font + 1;
}

int32_t font_for_rows(int32_t rows) {
    return rows == 43 ? 14 : rows == 50 ? 8 : 16;
}

TextShape choose_text_shape(CellSize old) {
    const auto requested = screen.requested;
    // The request is cleared as it is read, so a later mode change does not apply it again.
    screen.requested = {};
    // Requests from screen_width carry all three values and are used as given.
    if (requested.columns && requested.rows && requested.font)
        return {*requested.columns, *requested.rows, *requested.font};
    // A column count alone gives 25 rows, or keeps a 43- or 50-row screen. For example, an old
    // size of 80 x 50 with 40 columns requested gives 40 x 50 with font 9.
    if (requested.columns) {
        TextShape shape{*requested.columns, 25, 16};
        if (old.rows == 43 || old.rows == 50)
            shape = {shape.columns, old.rows, font_for_rows(old.rows)};
        if (shape.columns == 40) shape.font = double_width(shape.font);
        return shape;
    }
    // A row count alone gives 80 columns, or 40 if the old screen had 40.
    if (requested.rows) {
        TextShape shape{80, *requested.rows, font_for_rows(*requested.rows)};
        if (old.columns == 40) shape = {40, shape.rows, double_width(shape.font)};
        return shape;
    }
    // With no request, 43 and 50 rows are kept with font 8 (9 at 40 columns). A 40 x 25 screen
    // stays with font 17; anything else becomes 80 x 25 with font 16.
    if (old.rows == 50 || old.rows == 43)
        return {old.columns == 40 ? 40 : 80, old.rows, old.columns == 40 ? 9 : 8};
    if (old.columns == 40 && old.rows == 25) return {40, 25, 17};
    return {80, 25, 16};
}

void make_page_zero_current() {
    // All three roles move to page 0, and the turtle angle and scale go back to their defaults.
    screen.active_page_number = screen.visual_page_number = 0;
    page_state::set_write_role(screen.page_list[0]);
    page_state::set_read_role(screen.page_list[0]);
    page_state::set_display_role(screen.page_list[0]);
    GraphicsState& state = screen.write->graphics;
    state.turtle_angle = 0;
    state.turtle_scale = 1.0;
}

// Pages 1 and up show with page 0's colours: one palette serves the whole screen.
void share_first_palette(ImageRecord& page) {
    // The page's own palette is freed first. Clearing owns_palette marks the pointer as borrowed
    // from page 0.
    const ImageRecord& first = *image_record(screen.page_list[0]);
    if (page.ownership & owns_palette) std::free(page.palette);
    page.palette = first.palette;
    page.ownership &= ~owns_palette;
}

void build_text_screen() {
    // The old size must be read before free_screen_pages empties the page list.
    const CellSize old = current_cell_size();
    free_screen_pages();
    TextShape shape = choose_text_shape(old);
    // Two bytes per cell. The two 25-row sizes are rounded up to 2048 and 4096 bytes (from 2000
    // and 4000) and get fixed fonts.
    uint32_t page_bytes = static_cast<uint32_t>(shape.columns * shape.rows * 2);
    if (shape.columns == 40 && shape.rows == 25) shape.font = 17, page_bytes = 2048;
    if (shape.columns == 80 && shape.rows == 25) shape.font = 16, page_bytes = 4096;
    // As many pages as fit in video memory, and at most eight, sit directly over it; the rest get
    // images of their own.
    const uint32_t video_pages =
        std::min<uint32_t>(video_memory_bytes / page_bytes, screen_page_count);

    for (int32_t page = 0; page < screen_page_count; ++page) {
        const auto number = static_cast<uint32_t>(page);
        const int32_t index = number < video_pages
                                  ? image_over_storage(conventional_memory + video_memory_offset +
                                                           number * page_bytes,
                                                       shape.columns, shape.rows, text_mode)
                                  : image_new(shape.columns, shape.rows, text_mode);
        // A failed page creation is fatal.
        if (index == 0) raise_error(error_number::out_of_memory_fatal);
        ImageRecord& image = *image_record(index);
        image_set_font(static_cast<uint32_t>(shape.font), image);
        image.ownership |= is_screen_page;
        screen.page_list[page] = index;
        if (page > 0) share_first_palette(image);
    }
    uint8_t* video = conventional_memory + video_memory_offset;
    // Every cell of video memory is blanked, including any part that no page covers.
    fill_shared_cells(video, blank_character | default_text_attribute << 8, video_memory_bytes / 2);
    make_page_zero_current();
}

struct PixelScreen {
    int32_t width;
    int32_t height;
};

// Every known mode above 0 has a fixed pixel size; modes 8 and 2 fall to the default.
PixelScreen pixel_screen_size(int32_t mode) {
    switch (mode) {
    case 13:
    case 7:
    case 1:
        return {320, 200};
    case 12:
    case 11:
        return {640, 480};
    case 10:
    case 9:
        return {640, 350};
    default:
        return {640, 200}; // modes 8 and 2
    }
}

void build_pixel_screen(int32_t mode) {
    const CellSize old = current_cell_size();
    free_screen_pages();
    const PixelScreen size = pixel_screen_size(mode);
    int32_t index;
    // Mode 13 lies over conventional memory at the graphics offset, zeroed first for its 320 * 200
    // = 64000 bytes. Every other pixel mode gets a new image. A pixel screen has only page 0.
    if (mode == 13) {
        uint8_t* storage = conventional_memory + graphics_memory_offset;
        std::memset(storage, 0, static_cast<size_t>(size.width * size.height));
        index = image_over_storage(storage, size.width, size.height, mode);
    } else {
        index = image_new(size.width, size.height, mode);
    }
    if (index == 0) raise_error(error_number::out_of_memory_fatal);
    ImageRecord& page = *image_record(index);
    const bool was_80_by_60 = old.columns == 80 && old.rows == 60;
    const bool was_80_by_43 = old.columns == 80 && old.rows == 43;
    // Font 8 is chosen for modes 11 and 12 when coming from 80 x 60 text, and for modes 9 and 10
    // when coming from 80 x 43.
    if (((mode == 11 || mode == 12) && was_80_by_60) || ((mode == 9 || mode == 10) && was_80_by_43))
        image_set_font(8, page);
    page.ownership |= is_screen_page;
    screen.page_list[0] = index;
    make_page_zero_current();
}

// The program's image becomes page 0. Setting the flag makes a later free_screen_pages only unmark
// it, not release it.
void make_image_the_screen(int32_t index) {
    free_screen_pages();
    image_record(index)->ownership |= is_screen_page;
    screen.page_list[0] = index;
    screen.screen_is_program_image = true;
    make_page_zero_current();
}

// The write page's scrolling region after a page-role change.
void reset_write_region() {
    // The region is rows 1 to rows - 1, but never less than 1, so the last row stays outside it. A
    // cursor past the last row goes to row 1. For example, 25 rows give a region of 1 to 24.
    ImageRecord& page = *screen.write;
    page.view_top = 1;
    const int32_t bottom = text_rows(page);
    if (page.cursor_row > bottom) store_shared<int16_t>(page.cursor_row, 1);
    page.view_bottom = static_cast<int16_t>(std::max(bottom - 1, 1));
}

void select_active_page(int32_t page_number) {
    const int32_t index = page_get(page_number);
    // A page index of 0 leaves every role as it was.
    if (index == 0) return;
    const ImageRecord* previous = screen.write;
    page_state::set_write_role(index);
    page_state::set_read_role(index);
    colors_reset();
    reset_write_region();
    ImageRecord& page = *screen.write;
    // On moving to a different pixel page, the graphics fields before end_marker are copied from
    // the previous write page, so drawing continues with the same state.
    if (page_number != screen.active_page_number && !page.text && previous)
        std::memcpy(&page.graphics, &previous->graphics, offsetof(GraphicsState, end_marker));
    screen.active_page_number = page_number;
}

void select_visual_page(int32_t page_number) {
    const int32_t index = page_get(page_number);
    if (index == 0) return;
    // Only the display role changes; writing still goes to the active page.
    page_state::set_display_role(index);
    colors_reset();
    reset_write_region();
    screen.visual_page_number = page_number;
}

} // namespace

bool startup_screen_untouched() {
    return screen.startup_untouched;
}

void set_startup_screen_untouched(bool untouched) {
    screen.startup_untouched = untouched;
}

void screen_request_text_size(int32_t columns, int32_t rows, int32_t font) {
    screen.requested = {columns, rows, font};
}

void screen_set_mode(int32_t mode, int32_t active_page, int32_t visual_page, uint32_t given) {
    if (runtime_control.pending_error.load() != 0) return;
    // Only a call giving just mode 0 keeps the start-up screen untouched; any other call clears
    // that state.
    if (!(given == screen_mode_given && mode == 0)) screen.startup_untouched = false;

    const bool mode_given = given & screen_mode_given;
    const bool active_given = given & screen_active_page_given;
    bool visual_given = given & screen_visual_page_given;
    int32_t screen_image = 0;
    // A negative mode names a program's image. A lookup that gives 0 ends the call with nothing
    // changed.
    if (mode_given && mode < 0) {
        screen_image = image_index_from_handle(mode);
        if (screen_image == 0) return;
    }
    const bool bad_mode = mode_given && mode >= 0 && !is_known_mode(mode);
    const bool bad_page = (active_given && active_page < 0) || (visual_given && visual_page < 0);
    // An image that is already a screen page may be given only when it is the current screen.
    const bool already_screen_page = screen_image != 0 && current_screen_mode() != mode &&
                                     (image_record(screen_image)->ownership & is_screen_page);
    if (bad_mode || bad_page || already_screen_page) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    // Without a visual page, the visual page follows the active page.
    if (active_given && !visual_given) visual_page = active_page, visual_given = true;

    const bool size_requested = screen.requested.columns || screen.requested.rows;
    // A pending size request forces a rebuild even when the mode is the same, which is how
    // screen_width resizes.
    const bool rebuild = mode_given && (current_screen_mode() != mode || size_requested);
    const bool pages_change = (active_given && active_page != screen.active_page_number) ||
                              (visual_given && visual_page != screen.visual_page_number);
    if (!rebuild && !pages_change) return;

    // Kept alive to the end of the call, across the rebuild and both page selections.
    page_state::FrameBuilderPause pause;
    if (rebuild) {
        if (mode == 0)
            build_text_screen();
        else if (mode < 0)
            make_image_the_screen(screen_image);
        else
            build_pixel_screen(mode);
    }
    // The active page is chosen before the visual page.
    if (active_given) select_active_page(active_page);
    if (visual_given) select_visual_page(visual_page);
}

// The page list and the three page roles: displayed, written and read.
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/screen/detail/page_state.h"
#include "runtime/screen/pages.h"

#include <cstdlib>
#include <new>
#include <thread>

using page_state::screen;

namespace {

// A negative handle names an image (error 258 when bad); a page number goes through page_get.
int32_t index_of_handle_or_page(int32_t handle_or_page) {
    return handle_or_page < 0 ? image_index_from_handle(handle_or_page) : page_get(handle_or_page);
}

} // namespace

// A negative page number gives 0 without raising an error. The list grows with zeros as needed. A
// new page takes page 0's size and mode, so page 0 must already exist. Failures raise
// out_of_memory and return 0.
int32_t page_get(int32_t page_number) {
    if (page_number < 0) return 0;
    const auto needed = static_cast<size_t>(page_number) + 1;
    if (screen.page_list.size() < needed) {
        try {
            screen.page_list.resize(needed, 0);
        } catch (const std::bad_alloc&) {
            raise_error(error_number::out_of_memory);
            return 0;
        }
    }
    if (screen.page_list[page_number] != 0) return screen.page_list[page_number];

    const ImageRecord& first = *image_record(screen.page_list[0]);
    const int32_t index = image_new(first.width, first.height, first.mode);
    if (index == 0) {
        raise_error(error_number::out_of_memory);
        return 0;
    }
    ImageRecord& page = *image_record(index);
    if (page.mode != true_colour_mode) {
        // The page shares page 0's palette, so a palette change on either is seen by both.
        // Clearing owns_palette keeps release_image from freeing the shared palette through this
        // page.
        std::free(page.palette);
        page.palette = first.palette;
        page.ownership &= ~owns_palette;
    }
    page.ownership |= is_screen_page;
    // image_new gave the mode's default font; this gives the font page 0 has now, and resets the
    // cursor again.
    image_set_font(first.font, page);
    screen.page_list[page_number] = index;
    return index;
}

void page_state::set_write_role(int32_t index) {
    screen.write_index = index;
    screen.write = image_record(index);
}

void page_state::set_read_role(int32_t index) {
    screen.read_index = index;
    screen.read = image_record(index);
}

// The release store pairs with the acquire load in display_page_record, so a reader of the pointer
// sees the record's fields. frame_compare_valid is cleared on every change of the shown page.
void page_state::set_display_role(int32_t index) {
    screen.display_index = index;
    screen.display.store(image_record(index), std::memory_order_release);
    runtime_control.frame_compare_valid.store(0);
}

// While an error is pending nothing changes. A bad handle or a failed page gives index 0, and the
// role stays as it was.
void set_write_page(int32_t handle_or_page) {
    if (runtime_control.pending_error.load() != 0) return;
    if (const int32_t index = index_of_handle_or_page(handle_or_page); index != 0)
        page_state::set_write_role(index);
}

void set_read_page(int32_t handle_or_page) {
    if (runtime_control.pending_error.load() != 0) return;
    if (const int32_t index = index_of_handle_or_page(handle_or_page); index != 0)
        page_state::set_read_role(index);
}

// Roles are reported as handles, the negated index: index 5 reads as -5, which
// image_index_from_handle turns back into 5.
int32_t get_write_page() {
    return -screen.write_index;
}
int32_t get_read_page() {
    return -screen.read_index;
}
int32_t get_display_page() {
    return -screen.display_index;
}

// Unchecked: a write or read role must have been set before these are called.
ImageRecord& write_page() {
    return *screen.write;
}
ImageRecord& read_page() {
    return *screen.read;
}
ImageRecord* display_page_record() {
    return screen.display.load(std::memory_order_acquire);
}

// Foregrounds match mode_defaults for modes 0, 1, 2, 10, 11 and 32. Every other mode falls to 15,
// the same value mode_defaults gives modes 7-9, 12, 13 and 256.
void colors_reset() {
    ImageRecord& page = *screen.write;
    page.fg_color = 15;
    page.bg_color = 0;
    switch (page.mode) {
    case 0:
        page.fg_color = 7;
        break;
    case 1:
    case 10:
        page.fg_color = 3;
        break;
    case 2:
    case 11:
        page.fg_color = 1;
        break;
    case true_colour_mode:
        page.fg_color = 0xFFFFFFFF;
        page.bg_color = 0xFF000000;
        break;
    default:
        break;
    }
    page.draw_color = page.fg_color;
}

// Waits only when auto display is on and the display thread has started, yielding until the pause
// is acknowledged. paused_ records that a release is owed.
page_state::FrameBuilderPause::FrameBuilderPause() {
    if (runtime_control.auto_display.load() == AutoDisplay::off ||
        runtime_control.display_thread_started.load() == 0)
        return;
    runtime_control.frame_builder_pause.request();
    while (!runtime_control.frame_builder_pause.acknowledged())
        std::this_thread::yield();
    paused_ = true;
}

// frame_compare_valid is cleared even when no pause was taken. The builder is released only if the
// constructor paused it.
page_state::FrameBuilderPause::~FrameBuilderPause() {
    runtime_control.frame_compare_valid.store(0);
    if (paused_) runtime_control.frame_builder_pause.release();
}

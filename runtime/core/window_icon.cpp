// Setting the window icon from the built-in pictures or from images the module names.
#include "runtime/core/window_icon.h"

#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/icon_images.h"
#include "runtime/screen/pages.h"

#include <vector>

namespace {

// The image a handle or page number names, or 0 after raising its error: 258 for a handle that
// names no image, 5 for a text page.
int32_t picture_index(int64_t handle_or_page) {
    if (handle_or_page < INT32_MIN || handle_or_page > INT32_MAX) {
        raise_error(error_number::invalid_handle);
        return 0;
    }
    const auto value = static_cast<int32_t>(handle_or_page);
    const int32_t index = value < 0 ? image_index_from_handle(value) : page_get(value);
    if (index == 0) return 0;
    if (image_record(index)->text) {
        raise_error(error_number::illegal_function_call);
        return 0;
    }
    return index;
}

} // namespace

void set_window_icon(int64_t large_handle, int64_t small_handle, int32_t flags) {
    if (runtime_control.pending_error.load() != 0) return;
    int32_t large = default_icon_images().large;
    int32_t small = default_icon_images().small;
    if ((flags & icon_handles_given) != 0) {
        large = picture_index(large_handle);
        if (large == 0) return;
        small = (flags & icon_small_handle_given) != 0 ? picture_index(small_handle) : large;
        if (small == 0) return;
    }
    if (runtime_control.window_hidden.load() != 0) return;
    // Woken by the window thread once the window exists: the calculator's first statement
    // sets the icon, so a polling wait here would delay the first frame.
    runtime_control.window_created.wait(false);
    // A terminal stands in for the window in terminal mode: there is no icon to set.
    if (!platform::program_window_id()) return;
    // Linux executables carry no icon resource: the pictures are always built from images.
    // Without the images (memory lacked at start-up) the built-in pixels serve directly.
    const std::vector<uint32_t> large_pixels =
        large != 0 ? icon_picture_of(*image_record(large), icon_large_px)
                   : std::vector<uint32_t>(default_icon_large_pixels.begin(),
                                           default_icon_large_pixels.end());
    const std::vector<uint32_t> small_pixels =
        small != 0 ? icon_picture_of(*image_record(small), icon_small_px)
                   : std::vector<uint32_t>(default_icon_small_pixels.begin(),
                                           default_icon_small_pixels.end());
    const platform::IconPicture pictures[] = {
        {icon_large_px, large_pixels},
        {icon_small_px, small_pixels},
    };
    platform::set_program_window_icon(pictures);
}

// The image operations a program calls: create, copy, free and page copy.
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/screen/detail/page_state.h"
#include "runtime/screen/hardware_images.h"
#include "runtime/screen/pages.h"

#include <cstdlib>
#include <cstring>

using page_state::screen;

namespace {

// Returned when storage cannot be obtained, which differs from the 0 returned after an error has
// been raised.
constexpr int32_t no_image = -1;
constexpr int32_t largest_side = 65535; // width and height are 16-bit fields

bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

// Besides the screen modes, images may be created in true_colour_mode and indexed_256_mode.
bool is_creatable_mode(int32_t mode) {
    return mode == 0 || mode == 1 || mode == 2 || (mode >= 7 && mode <= 13) ||
           mode == true_colour_mode || mode == indexed_256_mode;
}

// Computed in size_t: a 640 x 480 image with 4-byte pixels needs 1,228,800 bytes.
size_t storage_bytes(const ImageRecord& image) {
    return static_cast<size_t>(image.width) * image.height * image.bytes_per_pixel;
}

// A page number or handle for page_copy: bad handles are error 5 there, not 258.
int32_t page_copy_side(int32_t handle_or_page) {
    // Non-negative values are page numbers, and page_get creates such a page on first use.
    if (handle_or_page >= 0) return page_get(handle_or_page);
    // Negated in 64 bits so the most negative int32_t does not overflow; an index past the table
    // or a record that is not valid both end in error 5 and a result of 0.
    const int64_t index = -static_cast<int64_t>(handle_or_page);
    const ImageRecord* image =
        index < image_table_count() ? image_record(static_cast<int32_t>(index)) : nullptr;
    if (image && image->valid) return static_cast<int32_t>(index);
    raise_error(error_number::illegal_function_call);
    return 0;
}

// A freed image may not stay in a role: those fall back to the displayed page.
void free_program_image(int32_t index) {
    // The roles are moved before the release so that neither the write nor the read role is left
    // naming a released record.
    if (screen.write_index == index) page_state::set_write_role(screen.display_index);
    if (screen.read_index == index) page_state::set_read_role(screen.display_index);
    page_state::release_image(index);
}

} // namespace

// Sides must be 1 to 65535. Without a mode the image takes the write page's mode, palette, font,
// colours, transparency, blend and print mode; with a mode it keeps image_new's defaults. The
// result is the negated index.
int32_t image_create(int32_t width, int32_t height, int32_t mode, bool mode_given) {
    if (error_pending()) return 0;
    if (width <= 0 || height <= 0 || width > largest_side || height > largest_side ||
        (mode_given && !is_creatable_mode(mode))) {
        raise_error(error_number::illegal_function_call);
        return 0;
    }
    const ImageRecord& model = write_page();
    const int32_t index = image_new(width, height, mode_given ? mode : model.mode);
    // image_new gives 0 for an unknown mode or no memory, and that becomes -1 here without raising
    // an error.
    if (index == 0) return no_image;
    ImageRecord& image = *image_record(index);
    if (!mode_given) {
        if (image.palette && model.palette)
            std::memcpy(image.palette, model.palette, palette_entries * sizeof(uint32_t));
        image_set_font(model.font, image);
        image.fg_color = model.fg_color;
        image.bg_color = model.bg_color;
        image.transparent = model.transparent;
        image.blend_off = model.blend_off;
        image.print_mode = model.print_mode;
    }
    return -index;
}

int32_t image_copy(int32_t source, int32_t target_mode, bool mode_given) {
    if (error_pending()) return 0;
    // Negative sources go through the handle lookup (error 258); others are page numbers.
    const int32_t source_index = source < 0 ? image_index_from_handle(source) : page_get(source);
    if (source_index == 0) return no_image;
    const ImageRecord& original = *image_record(source_index);
    // Turning a true-colour image into a hardware image is the only mode change a copy may make.
    if (mode_given && target_mode == hardware_image_mode && original.mode == true_colour_mode)
        return hardware_image_from(original);
    if (mode_given && target_mode != original.mode) {
        raise_error(error_number::illegal_function_call);
        return no_image;
    }
    const int32_t index = image_slot_alloc();
    if (index == 0) return no_image;
    ImageRecord& copy = *image_record(index);
    // The whole record is copied, then the lock, ownership and palette are cleared, so the copy
    // owns nothing until its own pixels and palette are allocated below.
    copy = original;
    copy.lock = nullptr;
    copy.lock_id = 0;
    copy.ownership = 0;
    copy.palette = nullptr;
    copy.pixels = static_cast<uint8_t*>(std::malloc(storage_bytes(original)));
    if (!copy.pixels) {
        // Nothing is owned yet, so the slot is simply freed; after a palette failure release_image
        // is used instead, because the copy already owns its pixels.
        image_slot_free(index);
        return no_image;
    }
    std::memcpy(copy.pixels, original.pixels, storage_bytes(original));
    copy.ownership |= owns_pixels;
    if (original.palette) {
        copy.palette = static_cast<uint32_t*>(std::malloc(palette_entries * sizeof(uint32_t)));
        if (!copy.palette) {
            page_state::release_image(index);
            return no_image;
        }
        std::memcpy(copy.palette, original.palette, palette_entries * sizeof(uint32_t));
        copy.ownership |= owns_palette;
    }
    return -index;
}

void image_free(int32_t handle, bool handle_given) {
    if (error_pending()) return;
    // A given handle must be negative; hardware handles are freed separately, no handle means the
    // write page, and screen pages are refused with error 5.
    if (handle_given && handle >= 0) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    if (handle_given && is_hardware_image_handle(handle)) {
        hardware_image_free(handle);
        return;
    }
    const int32_t index = handle_given ? image_index_from_handle(handle) : screen.write_index;
    if (index == 0) return;
    if (image_record(index)->ownership & is_screen_page) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    free_program_image(index);
}

void images_free_all() {
    // Starts at 2 because indexes 0 and 1 are reserved; only valid images that are not screen
    // pages are freed.
    for (int32_t index = 2; index < image_table_count(); ++index) {
        const ImageRecord& image = *image_record(index);
        if (image.valid && !(image.ownership & is_screen_page)) free_program_image(index);
    }
}

void page_copy(int32_t source, int32_t destination) {
    if (error_pending()) return;
    // The source is resolved first, so a bad source raises its error before the destination is
    // looked at; copying a page onto itself does nothing.
    const int32_t from_index = page_copy_side(source);
    if (from_index == 0) return;
    const int32_t to_index = page_copy_side(destination);
    if (to_index == 0 || to_index == from_index) return;
    const ImageRecord& from = *image_record(from_index);
    ImageRecord& to = *image_record(to_index);
    // Shapes must match exactly; for one-byte pixels the destination mask must cover the source's,
    // so mask 15 into mask 255 is allowed and the reverse is refused.
    const bool same_shape = from.bytes_per_pixel == to.bytes_per_pixel && from.width == to.width &&
                            from.height == to.height;
    const bool colours_fit = from.bytes_per_pixel != 1 || to.mask >= from.mask;
    if (!same_shape || !colours_fit) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    copy_shared_bytes_into(to.pixels, from.pixels, storage_bytes(from));
}

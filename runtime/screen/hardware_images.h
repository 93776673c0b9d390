// Hardware images as a program sees them: made from a true-colour image, placed in the frame,
// shown together.
#pragma once

#include "runtime/screen/image_record.h"

#include <cstdint>

// The mode a copy asks for to become a hardware image.
inline constexpr int32_t hardware_image_mode = 33;
// Program handles of hardware images: -(hardware_handle_base + row of the hardware image list),
// a range of their own below every software image's handle.
inline constexpr int32_t hardware_handle_base = 1 << 24;

bool is_hardware_image_handle(int32_t handle);

// The copy of a true-colour image as a hardware image: its handle, or -1 when no row could be
// had. The window thread makes its texture before it next draws.
int32_t hardware_image_from(const ImageRecord& image);

// What a program calls (each does nothing while an error is pending). Places the whole image
// with its top-left corner at frame pixel x, y in the hardware layer (2) or the second
// hardware layer (4); error 258 for a handle that names no hardware image, 5 for another layer.
void hardware_image_put(int32_t handle, int32_t x, int32_t y, int32_t layer);
// Frees the image: it leaves the placements made since the last display, and the window stops
// showing it; error 258 for a handle that names no hardware image (one freed already too).
void hardware_image_free(int32_t handle);
// The images placed since the last call are shown from the next frame on, in place of those
// shown before; a call with none placed shows none.
void hardware_images_display();

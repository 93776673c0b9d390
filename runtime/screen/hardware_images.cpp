// Hardware images made and placed by the program; the window thread draws them.
#include "runtime/screen/hardware_images.h"

#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/display/hardware_image_requests.h"
#include "runtime/display/renderer_services.h"
#include "runtime/display/renderer_texture.h"

#include <limits>

namespace {

bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

int64_t row_of(int32_t handle) {
    return -static_cast<int64_t>(handle) - hardware_handle_base;
}

} // namespace

bool is_hardware_image_handle(int32_t handle) {
    return handle <= -hardware_handle_base;
}

int32_t hardware_image_from(const ImageRecord& image) {
    const int64_t row = request_hardware_image(reinterpret_cast<const uint32_t*>(image.pixels),
                                               image.width, image.height);
    if (row == 0 || row > std::numeric_limits<int32_t>::max() - hardware_handle_base) return -1;
    return -static_cast<int32_t>(hardware_handle_base + row);
}

void hardware_image_put(int32_t handle, int32_t x, int32_t y, int32_t layer) {
    if (error_pending()) return;
    const HardwareImage* image =
        is_hardware_image_handle(handle) ? hardware_image(row_of(handle)) : nullptr;
    if (image == nullptr) {
        raise_error(error_number::invalid_handle);
        return;
    }
    if (layer != hardware_layer && layer != hardware1_layer) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    place_hardware_image({
        .image = row_of(handle),
        .source_x = 0,
        .source_y = 0,
        .source_width = static_cast<int16_t>(image->width),
        .source_height = static_cast<int16_t>(image->height),
        .dest_x = static_cast<int16_t>(x),
        .dest_y = static_cast<int16_t>(y),
        .dest_width = static_cast<int16_t>(image->width),
        .dest_height = static_cast<int16_t>(image->height),
        .layer = layer,
        .next = 0,
    });
}

void hardware_images_display() {
    if (error_pending()) return;
    show_hardware_images();
}

// Hardware images made and placed by the program; the window thread draws them.
#include "runtime/screen/hardware_images.h"

#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/display/hardware_image_requests.h"
#include "runtime/display/renderer_services.h"

#include <limits>
#include <unordered_map>

namespace {

bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

int64_t row_of(int32_t handle) {
    return -static_cast<int64_t>(handle) - hardware_handle_base;
}

struct ImageSize {
    int32_t width, height;
};

// Module thread only: the hardware images made and not freed, by row, with their sizes. The
// rows themselves are the window thread's once made, and a freed row may be given again.
std::unordered_map<int64_t, ImageSize> live_images;

// The live image a handle names, or nothing with error 258 raised.
const ImageSize* live_image(int32_t handle) {
    const auto found =
        is_hardware_image_handle(handle) ? live_images.find(row_of(handle)) : live_images.end();
    if (found != live_images.end()) return &found->second;
    raise_error(error_number::invalid_handle);
    return nullptr;
}

} // namespace

bool is_hardware_image_handle(int32_t handle) {
    return handle <= -hardware_handle_base;
}

int32_t hardware_image_from(const ImageRecord& image) {
    const int64_t row = request_hardware_image(reinterpret_cast<const uint32_t*>(image.pixels),
                                               image.width, image.height);
    if (row == 0 || row > std::numeric_limits<int32_t>::max() - hardware_handle_base) return -1;
    live_images[row] = {image.width, image.height};
    return -static_cast<int32_t>(hardware_handle_base + row);
}

void hardware_image_put(int32_t handle, int32_t x, int32_t y, int32_t layer) {
    if (error_pending()) return;
    const ImageSize* image = live_image(handle);
    if (image == nullptr) return;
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

void hardware_image_free(int32_t handle) {
    if (error_pending() || live_image(handle) == nullptr) return;
    live_images.erase(row_of(handle));
    request_hardware_image_free(row_of(handle));
}

void hardware_images_display() {
    if (error_pending()) return;
    show_hardware_images();
}

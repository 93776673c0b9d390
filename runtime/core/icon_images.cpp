// The two built-in icon pictures, the 32-bit images made from them at start-up, and icon
// pictures taken from any image.
#include "runtime/core/icon_images.h"

#include "runtime/screen/pages.h"

#include <cstring>

namespace {

constexpr uint32_t tile_colour = 0xFF102060;
constexpr uint32_t sign_colour = 0xFFFFD020;

// A "%" drawn on a square tile of size x size pixels: two rings on the rising diagonal's
// sides and the diagonal itself, each about size / 8 pixels thick. Computed at compile time.
template <int32_t size>
constexpr std::array<uint32_t, size * size> percent_picture() {
    std::array<uint32_t, size * size> pixels{};
    const int32_t stroke = size / 8;
    const int32_t ring_radius = size / 5;
    const int32_t near_centre = size * 3 / 10;
    const int32_t far_centre = size - 1 - near_centre;
    auto on_ring = [&](int32_t x, int32_t y, int32_t cx, int32_t cy) {
        const int32_t dx = x - cx;
        const int32_t dy = y - cy;
        const int32_t outer = ring_radius;
        const int32_t inner = ring_radius - stroke;
        const int32_t distance_sq = dx * dx + dy * dy;
        return distance_sq <= outer * outer && distance_sq > inner * inner;
    };
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const int32_t from_diagonal = x + y - (size - 1);
            const bool on_diagonal = from_diagonal >= -stroke / 2 - 1 &&
                                     from_diagonal <= stroke / 2 + 1 && x >= stroke &&
                                     x < size - stroke;
            const bool on_sign = on_diagonal || on_ring(x, y, near_centre, near_centre) ||
                                 on_ring(x, y, far_centre, far_centre);
            pixels[y * size + x] = on_sign ? sign_colour : tile_colour;
        }
    }
    return pixels;
}

int32_t image_of_picture(int32_t size_px, std::span<const uint32_t> pixels) {
    const int32_t index = image_new(size_px, size_px, true_colour_mode);
    if (index != 0) std::memcpy(image_record(index)->pixels, pixels.data(), pixels.size_bytes());
    return index;
}

uint32_t colour_at(const ImageRecord& image, int32_t x, int32_t y) {
    const size_t at = static_cast<size_t>(y) * image.width + static_cast<size_t>(x);
    if (image.bytes_per_pixel == 4) {
        uint32_t colour;
        std::memcpy(&colour, image.pixels + at * 4, sizeof colour);
        return colour;
    }
    const uint8_t value = image.pixels[at] & static_cast<uint8_t>(image.mask);
    return image.palette ? image.palette[value] : 0;
}

// Made once at start-up on the module thread, before the window may change its icon.
DefaultIconImages default_images;

} // namespace

constinit const std::array<uint32_t, icon_small_px* icon_small_px> default_icon_small_pixels =
    percent_picture<icon_small_px>();
constinit const std::array<uint32_t, icon_large_px* icon_large_px> default_icon_large_pixels =
    percent_picture<icon_large_px>();

void create_default_icon_images() {
    default_images.small = image_of_picture(icon_small_px, default_icon_small_pixels);
    default_images.large = image_of_picture(icon_large_px, default_icon_large_pixels);
}

DefaultIconImages default_icon_images() {
    return default_images;
}

std::vector<uint32_t> icon_picture_of(const ImageRecord& image, int32_t size_px) {
    std::vector<uint32_t> picture(static_cast<size_t>(size_px) * size_px);
    for (int32_t y = 0; y < size_px; ++y)
        for (int32_t x = 0; x < size_px; ++x)
            picture[static_cast<size_t>(y) * size_px + x] =
                colour_at(image, x * image.width / size_px, y * image.height / size_px);
    return picture;
}

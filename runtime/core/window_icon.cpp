// The built-in icon pictures and setting them on the window.
#include "runtime/core/window_icon.h"

#include "platform/clock.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"

namespace {

constexpr int64_t window_wait_poll_ms = 100;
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

bool window_known() {
    return runtime_control.window_created.load() != 0 && platform::program_window_id();
}

} // namespace

constinit const std::array<uint32_t, icon_small_px* icon_small_px> default_icon_small_pixels =
    percent_picture<icon_small_px>();
constinit const std::array<uint32_t, icon_large_px* icon_large_px> default_icon_large_pixels =
    percent_picture<icon_large_px>();

void set_window_icon(int64_t, int64_t, int32_t flags) {
    if (runtime_control.pending_error.load() != 0) return;
    if ((flags & icon_handles_given) != 0) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    if (runtime_control.window_hidden.load() != 0) return;
    while (!window_known())
        platform::sleep_ms(window_wait_poll_ms);
    // Linux executables carry no icon resource, so the built-in pictures are the icon.
    const platform::IconPicture pictures[] = {
        {icon_large_px, default_icon_large_pixels},
        {icon_small_px, default_icon_small_pixels},
    };
    platform::set_program_window_icon(pictures);
}

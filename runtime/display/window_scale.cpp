// Settling the window's whole-number scale.
#include "runtime/display/window_scale.h"

#include "platform/desktop_screen.h"
#include "platform/standard_streams.h"
#include "runtime/core/program_options.h"
#include "runtime/display/window_state.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace {

// X's reference density: desktops set Xft.dpi to 96 times their scale factor.
constexpr double reference_dpi = 96.0;
// The window's size at scale 1: the 80 x 25 text screen in the 8 x 16 font.
constexpr int32_t frame_width_px = 640;
constexpr int32_t frame_height_px = 400;

// 0 means no --scale was given; it is written before the runtime starts and read once by
// settle_window_scale.
std::atomic<int32_t> requested_scale{0};

} // namespace

int32_t window_scale_for_dpi(std::optional<double> dpi) {
    // The negated comparison also sends a NaN dpi to 1. For example, 192 dpi gives 2, 144 gives
    // 1.5 truncated to 1, and 300 gives 3 unless largest_window_scale is lower.
    if (!dpi || !(*dpi > reference_dpi)) return 1;
    const double scale = std::min(*dpi / reference_dpi, double{largest_window_scale});
    return static_cast<int32_t>(scale);
}

int32_t largest_scale_that_fits(int32_t wanted, int32_t frame_width, int32_t frame_height,
                                int32_t area_width, int32_t area_height) {
    // Whole-number division on each axis: a 1366 x 728 work area gives min(2, 1), which is 1. The
    // clamp returns at least 1 even when the area is smaller than one frame, and std::max keeps
    // the range valid when wanted is 0.
    const int32_t fitting = std::min(area_width / frame_width, area_height / frame_height);
    return std::clamp(fitting, 1, std::max(wanted, 1));
}

void request_window_scale(int32_t scale) {
    requested_scale.store(scale);
}

void settle_window_scale() {
    const int32_t requested = requested_scale.load();
    const std::optional<platform::DesktopScreen> screen = platform::desktop_screen();
    const std::optional<double> dpi = screen ? screen->xft_dpi : std::nullopt;
    const int32_t wanted = requested != 0 ? requested : window_scale_for_dpi(dpi);
    int32_t scale = wanted;
    // Without desktop screen information, the wanted scale is used unchecked.
    if (screen) {
        const platform::ScreenArea area = screen->work_area;
        scale = largest_scale_that_fits(wanted, frame_width_px, frame_height_px, area.width,
                                        area.height);
        if (scale < wanted) {
            const std::string asked = requested != 0
                                          ? "--scale " + std::to_string(requested)
                                          : "Xft.dpi " + std::to_string(static_cast<int>(*dpi));
            char line[256];
            std::snprintf(line, sizeof line,
                          "pourcentage: %s makes a %d x %d window, larger than the screen's work "
                          "area of %d x %d; using scale %d\n",
                          asked.c_str(), frame_width_px * wanted, frame_height_px * wanted,
                          area.width, area.height, scale);
            platform::write_to_standard_error(line);
        }
    }
    // run_window reads this right after, to size the window at 640 x 400 times the scale.
    window_state.window_scale.store(scale);
}

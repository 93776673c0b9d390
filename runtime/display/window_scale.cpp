// Settling the window's whole-number scale.
#include "runtime/display/window_scale.h"

#include "platform/x_resources.h"
#include "runtime/core/program_options.h"
#include "runtime/display/window_state.h"

#include <algorithm>
#include <atomic>

namespace {

// X's reference density: desktops set Xft.dpi to 96 times their scale factor.
constexpr double reference_dpi = 96.0;

std::atomic<int32_t> requested_scale{0};

} // namespace

int32_t window_scale_for_dpi(std::optional<double> dpi) {
    if (!dpi || !(*dpi > reference_dpi)) return 1;
    const double scale = std::min(*dpi / reference_dpi, double{largest_window_scale});
    return static_cast<int32_t>(scale);
}

void request_window_scale(int32_t scale) {
    requested_scale.store(scale);
}

void settle_window_scale() {
    const int32_t requested = requested_scale.load();
    window_state.window_scale.store(requested != 0 ? requested
                                                   : window_scale_for_dpi(platform::xft_dpi()));
}

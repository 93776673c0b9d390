// The frame-rate and display-order services.
#include "runtime/display/renderer_services.h"

#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/window_state.h"

#include <array>

namespace {

// The bounds set_frame_rate applies: rates below the lowest are rejected, and rates above the
// highest are clamped.
constexpr double lowest_frame_rate = 1.0;
constexpr double highest_frame_rate = 200.0;
constexpr int32_t layer_count = 4;

// Indexed by preset number minus one. The zeros are empty places, so preset 3 leaves three layers
// undrawn.
constexpr std::array<std::array<int32_t, layer_count>, 3> display_order_presets = {{
    {hardware1_layer, software_layer, hardware_layer, gl_layer},
    {software_layer, hardware_layer, hardware1_layer, gl_layer},
    {hardware1_layer, 0, 0, 0},
}};

// Each service returns without doing anything while an earlier error is still pending.
bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

} // namespace

void set_frame_rate(double per_second) {
    if (error_pending()) return;
    // This is written as a negated >= so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(per_second >= lowest_frame_rate)) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    window_state.redisplay_rate.store(per_second > highest_frame_rate ? highest_frame_rate
                                                                      : per_second);
}

void set_display_order(int32_t first, int32_t second, int32_t third, int32_t fourth) {
    if (error_pending()) return;
    // Every place is checked before anything is stored, so a bad argument leaves the current order
    // unchanged.
    const std::array<int32_t, layer_count> named = {first, second, third, fourth};
    // position_of[layer] for layers 1-4; 0 means the layer is not drawn.
    std::array<int32_t, layer_count + 1> position_of{};
    for (int32_t place = 0; place < layer_count; ++place) {
        const int32_t layer = named[place];
        if (layer == 0) continue;
        // A nonzero position means the layer was already named earlier, which catches duplicates.
        // Example: (1, 0, 2, 0) gives software 1 and hardware 3; GL and hardware1 stay 0, so they
        // are not drawn.
        if (layer < 0 || layer > layer_count || position_of[layer] != 0) {
            raise_error(error_number::illegal_function_call);
            return;
        }
        position_of[layer] = place + 1;
    }
    frame_builder_words.software_layer_order.store(position_of[software_layer]);
    window_state.hardware_layer_order.store(position_of[hardware_layer]);
    window_state.gl_layer_order.store(position_of[gl_layer]);
    window_state.hardware1_layer_order.store(position_of[hardware1_layer]);
}

void set_display_order_preset(int32_t preset) {
    if (error_pending()) return;
    if (preset < 1 || preset > static_cast<int32_t>(display_order_presets.size())) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    const auto& order = display_order_presets[preset - 1];
    set_display_order(order[0], order[1], order[2], order[3]);
}

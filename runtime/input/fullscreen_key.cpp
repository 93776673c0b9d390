// The full-screen key's cycle through the five display states.
#include "runtime/input/fullscreen_key.h"

namespace {

// States 0-4: windowed; stretched; stretched smoothed; square pixels; square pixels smoothed.
constexpr int32_t state_count = 5;

constexpr int32_t mode_of(int32_t state) {
    return state == 0 ? 0 : state <= 2 ? 1 : 2;
}
constexpr bool smoothed(int32_t state) {
    return state == 2 || state == 4;
}

constexpr int32_t state_of(int32_t mode, bool smooth) {
    if (mode == 0) return 0;
    return (mode == 1 ? 1 : 3) + (smooth ? 1 : 0);
}

bool acceptable(int32_t state, int32_t allowed, int32_t smooth_rule) {
    if (state == 0) return true;
    if (allowed != 0 && allowed != mode_of(state)) return false;
    if (smooth_rule == 1) return smoothed(state);
    if (smooth_rule == -1) return !smoothed(state);
    return true;
}

} // namespace

bool press_fullscreen_key() {
    const int32_t allowed = fullscreen.allowed.load();
    if (allowed < 0) return false;
    const int32_t request = fullscreen.request.load();
    const int32_t mode = fullscreen.mode.load();
    int32_t state = state_of(request >= 0 ? request : mode, fullscreen.smooth.load() != 0);
    do {
        state = (state + 1) % state_count;
    } while (!acceptable(state, allowed, fullscreen.smooth_rule.load()));

    fullscreen.smooth.store(smoothed(state) ? 1 : 0);
    // A pending request for another mode is withdrawn when the key comes back to the mode
    // already shown, or the renderer would still carry it out.
    fullscreen.request.store(mode_of(state) != mode ? mode_of(state) : -1);
    frame_builder_words.force_full_frame.store(1);
    return true;
}

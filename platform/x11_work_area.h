// The part of the screen a window manager leaves to windows (without its panels and docks).
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

struct ScreenArea {
    int32_t width = 0;
    int32_t height = 0;
};

// The current desktop's _NET_WORKAREA when a window manager announces one, else the whole
// screen; nothing when the display cannot be opened.
std::optional<ScreenArea> screen_work_area();

} // namespace platform

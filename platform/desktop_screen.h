// What the desktop says of the screen a window opens on: its density (the Xft.dpi resource that
// xrdb sets) and the part of it a window manager leaves to windows.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

struct ScreenArea {
    int32_t width = 0;
    int32_t height = 0;
};

struct DesktopScreen {
    // Xft.dpi; nothing when there is no such resource or no number in it.
    std::optional<double> xft_dpi;
    // The current desktop's _NET_WORKAREA when a window manager announces one, else the whole
    // screen.
    ScreenArea work_area;
};

// Both read over one connection; nothing when the display cannot be opened.
std::optional<DesktopScreen> desktop_screen();

} // namespace platform

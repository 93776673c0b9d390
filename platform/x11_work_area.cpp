// Reading the screen's work area from the root window's _NET_WORKAREA.
#include "platform/x11_work_area.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace platform {
namespace {

// A CARDINAL property of the root window, as numbers; empty when unset.
std::vector<long> root_cardinals(Display* display, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False),
                           0, 4096, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && format == 32) {
        // Format-32 data comes as longs in Xlib, whatever their size.
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

} // namespace

std::optional<ScreenArea> screen_work_area() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    ScreenArea area{DisplayWidth(display, DefaultScreen(display)),
                    DisplayHeight(display, DefaultScreen(display))};
    // x, y, width, height for each desktop in turn.
    const std::vector<long> work_areas = root_cardinals(display, "_NET_WORKAREA");
    const std::vector<long> current = root_cardinals(display, "_NET_CURRENT_DESKTOP");
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
    if (work_areas.size() >= 4 * (desktop + 1) && work_areas[4 * desktop + 2] > 0 &&
        work_areas[4 * desktop + 3] > 0) {
        area.width = static_cast<int32_t>(work_areas[4 * desktop + 2]);
        area.height = static_cast<int32_t>(work_areas[4 * desktop + 3]);
    }
    XCloseDisplay(display);
    return area;
}

} // namespace platform

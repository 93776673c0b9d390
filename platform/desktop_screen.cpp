// Reading Xft.dpi from the display's resource database and the work area from the root window.
#include "platform/desktop_screen.h"

#include "platform/x11_property.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// The resources as the display had them when the connection opened.
std::optional<double> xft_dpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return std::nullopt;
    std::optional<double> dpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        // A string resource's value ends with a NUL.
        char* end = nullptr;
        const double number = std::strtod(value.addr, &end);
        if (end != value.addr) dpi = number;
    }
    XrmDestroyDatabase(database);
    return dpi;
}

ScreenArea work_area(Display* display) {
    const Window root = DefaultRootWindow(display);
    ScreenArea area{DisplayWidth(display, DefaultScreen(display)),
                    DisplayHeight(display, DefaultScreen(display))};
    // x, y, width, height for each desktop in turn.
    const std::vector<unsigned long> work_areas =
        long_property(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL);
    const std::vector<unsigned long> current = long_property(
        display, root, XInternAtom(display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL);
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
    const auto item = [&](std::size_t index) { return static_cast<long>(work_areas[index]); };
    if (work_areas.size() >= 4 * (desktop + 1) && item(4 * desktop + 2) > 0 &&
        item(4 * desktop + 3) > 0) {
        area.width = static_cast<int32_t>(item(4 * desktop + 2));
        area.height = static_cast<int32_t>(item(4 * desktop + 3));
    }
    return area;
}

} // namespace

std::optional<DesktopScreen> desktop_screen() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    const DesktopScreen screen{xft_dpi(display), work_area(display)};
    XCloseDisplay(display);
    return screen;
}

} // namespace platform

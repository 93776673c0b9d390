// Reading Xft.dpi from the display's resource database.
#include "platform/x_resources.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>

namespace platform {

std::optional<double> xft_dpi() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<double> dpi;
    // The resources as the display had them when the connection opened.
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
                value.addr != nullptr) {
                // A string resource's value ends with a NUL.
                char* end = nullptr;
                const double number = std::strtod(value.addr, &end);
                if (end != value.addr) dpi = number;
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

} // namespace platform

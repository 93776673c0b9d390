// Reading a window property of 32-bit items.
#include "platform/x11_property.h"

#include <climits>

namespace platform {

std::vector<unsigned long> long_property(Display* display, Window window, Atom property,
                                         Atom type) {
    // The length is counted in 32-bit units: this asks for the whole property.
    constexpr long whole_property_longs = LONG_MAX / 4;
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, whole_property_longs, False, type,
                           &actual_type, &format, &count, &remaining, &data) == Success &&
        format == 32 && data != nullptr) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

} // namespace platform

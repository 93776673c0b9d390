// Reading a window property of 32-bit items (atoms, windows, cardinals). Only the platform
// layer includes this header.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace platform {

// The property's items as Xlib hands format-32 data (one long each, whatever their size);
// empty when it is unset, of another format, or of another type than `type`
// (AnyPropertyType takes any).
std::vector<unsigned long> long_property(Display* display, Window window, Atom property,
                                         Atom type = AnyPropertyType);

} // namespace platform

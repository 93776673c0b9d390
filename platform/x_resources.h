// The X resources a desktop sets for its programs (xrdb's RESOURCE_MANAGER).
#pragma once

#include <optional>

namespace platform {

// The screen density the desktop announces in the Xft.dpi resource; nothing when there is no
// display, no such resource or no number in it.
std::optional<double> xft_dpi();

} // namespace platform

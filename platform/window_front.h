// Bringing another program's window to the front.
#pragma once

#include <cstdint>

namespace platform {

// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW) and, when no window
// manager has taken the window under its wing, raises it. Does nothing without a display or
// for id 0; an id that names no window is harmless. Any thread.
void bring_window_to_front(uint64_t window_id);

} // namespace platform

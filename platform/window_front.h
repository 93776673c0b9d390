// Bringing another program's window to the front.
#pragma once

#include <cstdint>

namespace platform {

// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW) and raises it, for
// displays without a window manager. Does nothing without a display or for id 0; an id that
// names no window, or a window that closes meanwhile, is harmless. Any thread.
void bring_window_to_front(uint64_t window_id);

} // namespace platform

// Keeping a box above the other windows once it appears.
#pragma once

#include <xcb/xcb.h>

// Asks the window manager to keep `box` above the other windows (and raises it, which is all
// there is without one).
void keep_box_above(xcb_connection_t* connection, xcb_window_t box);

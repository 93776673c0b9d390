// Esc on a Yes/No box: it closes the box the way its close button does, without an answer.
#pragma once

#include <xcb/xcb.h>

// Listens for Esc pressed in `box` and asks the box to close (WM_DELETE_WINDOW) when it is,
// until the box is destroyed or the connection is gone.
void close_box_on_escape(xcb_connection_t* connection, xcb_window_t box);

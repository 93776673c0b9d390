// Esc on a Yes/No box: it closes the box the way its close button does, without an answer.
#pragma once

#include <xcb/xcb.h>

// Asks for the key presses in `box`. Done first once the box is found, before anything that
// waits for the server, so that an Esc pressed as soon as the box shows is seldom missed.
void listen_for_escape(xcb_connection_t* connection, xcb_window_t box);

// Then, last, since it returns only when the box is destroyed or the connection is gone: asks
// the box to close (WM_DELETE_WINDOW) whenever Esc is pressed in it.
void close_box_on_escape(xcb_connection_t* connection, xcb_window_t box);

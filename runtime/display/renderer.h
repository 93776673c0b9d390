// The renderer: puts the newest frame of the frame ring into the window with OpenGL.
#pragma once

#include "platform/x11_window_manager.h"

// FreeGLUT's display callback: takes the newest ready frame, sizes the window to it, carries
// out a pending full-screen request and draws the frame. Window thread only.
void display_callback();

// Window thread: true once after a draw asked FreeGLUT to change the window's size or full-screen
// state, which FreeGLUT carries out in its next event pass.
bool take_window_change_pending();

// True when the window needs drawing: a frame was published since the last one drawn, or a
// redraw or full-screen change was asked for. Posting a redisplay without need is not free:
// the GL driver wakes its worker threads for every display callback. Window thread only.
bool renderer_has_work();

// FreeGLUT's reshape callback: records the new client size.
void reshape_callback(int width, int height);

// Window thread: follows what the window manager did to the window (its full-screen state, its
// answers to size requests), as the window watch saw it.
void follow_window_manager(const platform::WindowWatchNews& news);

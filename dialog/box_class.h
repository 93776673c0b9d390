// The boxes' WM_CLASS, so that a window manager or a taskbar can tell them from other
// programs' windows.
#pragma once

#include <xcb/xcb.h>

#include <string>

// WM_CLASS's value: this program's name as the instance, capitalised as the class (the way the
// program window gets its own), each ended by a NUL.
std::string box_wm_class();

// SDL makes its box's window with no WM_CLASS: gives `box` this one once it is shown.
void give_box_its_class(xcb_connection_t* connection, xcb_window_t box);

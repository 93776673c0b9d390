// Finding, over xcb, the top-level window of a box that other code creates, by its title.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <string>
#include <vector>

xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name);

// Looks every 20 ms, for `patience` at most, for the top-level window titled `caption`:
// the window, or XCB_WINDOW_NONE when none appeared.
xcb_window_t wait_for_window_titled(xcb_connection_t* connection, const std::string& caption,
                                    std::chrono::milliseconds patience);

// What a watcher does with a box's window once it has found it, over the watcher's connection.
using BoxAction = void (*)(xcb_connection_t* connection, xcb_window_t box);

// On one thread of its own, left to end by itself: waits, over a connection of its own and for
// a minute at most, for the top-level window titled `caption`, then runs `actions`
// on it in turn. A thread the system refuses (few processes left) costs only what the watcher
// adds: the box still shows and answers.
void watch_box_in_background(const char* caption, std::vector<BoxAction> actions);

// Whether the X display can be opened, asked once before anything else opens it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Opens a connection to the display DISPLAY names. Nothing when it opened; else why not, in
// one line: the X server's own reason (a refused authority cookie), which the connection
// library would otherwise print on standard error by itself, or what Xlib could not do. Call on
// the first thread before any other thread starts: standard error points elsewhere for the
// moment the connection is tried.
// The connection stays open until close_x_display_probe: an X server left with no client for
// a moment resets, and drops a connection made while it does (on a virtual display where this
// program is the only client, the window's own connection would be refused now and then).
std::optional<std::string> x_display_refusal();

// Closes the connection x_display_refusal opened, once the program holds another one.
void close_x_display_probe();

// The display's name as DISPLAY gives it ("" when unset).
std::string x_display_name();

} // namespace platform

// The window title: set by the module at any time, shown by the window once it exists.
#pragma once

#include "runtime/values/string_desc.h"

#include <optional>
#include <string>

// Module thread. Keeps a NUL-terminated copy of the title (so a title holding a NUL shows
// only what comes before it) and has the window show it: at creation when the window does
// not exist yet, else as soon as the window thread, woken, takes it. Does nothing while an
// error is pending.
void set_window_title(const StringDesc* title);

// Window thread, when creating the window: the title set so far, or "Untitled".
std::string initial_window_title();

// Window thread: the title to show when it changed since it was last taken.
std::optional<std::string> take_window_title_change();

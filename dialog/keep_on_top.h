// Keeping a box above the other windows once it appears.
#pragma once

// Watches, on a thread of its own, for the top-level window titled `caption` to appear (for a
// few seconds at most) and asks the window manager to keep it above the other windows.
void keep_window_on_top_once_shown(const char* caption);

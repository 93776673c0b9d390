// Esc on a Yes/No box: it closes the box the way its close button does, without an answer.
#pragma once

// Watches, on a thread of its own, for the top-level window titled `caption` to appear and
// then for Esc pressed in it, and asks the box to close (WM_DELETE_WINDOW) when it is.
void close_box_on_escape(const char* caption);

// The one way the process ends, whichever thread ends it.
#pragma once

#include <optional>

// Ends the process with the given status. Once the window exists, FreeGLUT must be torn down
// on its own thread or the process reports status 1; so a caller on another thread hands the
// status to the window thread (its redisplay timer polls for it) and sleeps until the process
// is gone. Before the window exists, output is flushed and the process ends at once, without
// running static destructors under the feet of the other threads.
[[noreturn]] void end_process(int status);

// Called on the window thread once the window exists: from then on ends go through it.
void mark_window_thread();

// Polled by the window thread: the status a thread asked the process to end with.
std::optional<int> requested_exit_status();

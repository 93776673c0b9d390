// Naming threads, so that per-thread figures (top -H, /proc/PID/task) say which is which.
#pragma once

namespace platform {

// Names the calling thread; the name is cut to the 15 characters the kernel keeps.
void name_this_thread(const char* name);

} // namespace platform

// Naming threads, so that per-thread figures (top -H, /proc/PID/task) say which is which.
#pragma once

#include <string>

namespace platform {

// Names the calling thread; the name is cut to the 15 characters the kernel keeps.
void name_this_thread(const char* name);

// The calling thread's name: the one given above, or else the program's for its first thread.
std::string this_thread_name();

} // namespace platform

// The check the module runs after a statement that left an event pending.
#pragma once

#include <atomic>
#include <cstdint>

// While non-zero, event_check returns at once (the debugger client reads array elements
// under it and drops any error such a read raised).
inline std::atomic<int32_t> event_checks_suppressed{0};

// Set while a module error handler runs; traps are not dispatched meanwhile.
inline int32_t in_error_handler = 0;

// Runs on the module thread only: parks it at shutdown, holds it while paused, reports a
// pending error, or runs the pending trap events. Called with line 0 from waiting loops.
void event_check(int32_t line, int32_t include_line, const char* include_file);

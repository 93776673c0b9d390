// The check the module runs after a statement that left an event pending.
#pragma once

#include <cstdint>

// While suppressed, event_check returns at once (the debugger client reads array elements
// under it and drops any error such a read raised).
void set_event_checks_suppressed(bool suppressed);

// Runs on the module thread only: parks it at shutdown, holds it while paused, reports a
// pending error, or runs the pending trap events. Called with line 0 from waiting loops.
void event_check(int32_t line, int32_t include_line, const char* include_file);

// What the client's own files share: ending the session, timers, the call stack, stops.
#pragma once

#include "debugger/debugger_state.h"
#include "runtime/core/debug_cells.h"

#include <cstdint>
#include <vector>

enum class Farewell {
    silent,              // "free", a peer that left, a handshake refused
    communication_error, // a bad list or a broken frame: "quit:Communication error." first
};
// Releases the reserved connection, closes it and turns debugging off for the rest of the run.
// A program held at a line gets its keyboard emptied and its timers back.
void stop_debugging(DebuggerState& state, Farewell farewell);

// The timer_pause handshake with the timer thread: ask and wait for its answer; release to
// resume.
void pause_timer_events(DebuggerState& state);
void resume_timer_events(DebuggerState& state);

// "call stack size:" with debug_cells.level - 1, then "call stack:" with the shown texts of levels
// 2 to debug_cells.level joined by zero bytes.
void send_call_stack(DebuggerState& state);

// The debugger's window, as received in "hwnd", brought to the front.
void bring_debugger_to_front(const DebuggerState& state);

// A line outside the table reads as unmarked.
bool line_is_marked(const std::vector<uint8_t>& table, int32_t line);

// The hook's work once connected: event codes, and lines with their stops and the pause loop
// the debugger drives while the program is held.
void handle_line_or_event(DebuggerState& state, VariableTable global_var_table,
                          VariableTable local_var_table);

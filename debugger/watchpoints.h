// Watchpoints: editing the two watch lists and checking them at each handled line.
#pragma once

#include "debugger/debugger_state.h"
#include "runtime/core/debug_cells.h"

#include <optional>
#include <string>
#include <string_view>

// "set global watchpoint", "set local watchpoint", "clear global watchpoint" and "clear local
// watchpoint": removes the entry whose key the request shares, then a set appends the request
// as a new entry. A request that does not decode, or has storage 0, changes nothing.
void edit_watch_list(DebuggerState& state, std::string_view command, std::string_view value);
// "clear last watchpoint": removes the entry that matched last.
void clear_last_watchpoint(DebuggerState& state);

// The key of the procedure running at debug_cells.level (text of its call-stack entry before the
// first comma); empty in the main module.
std::string current_procedure_key(const DebuggerState& state);

// Walks the global list, then the local one, and stops at the first entry whose condition
// holds: the body of its "watchpoint:" stop message without the line, or nothing.
std::optional<std::string> check_watchpoints(DebuggerState& state, VariableTable global_var_table,
                                             VariableTable local_var_table);

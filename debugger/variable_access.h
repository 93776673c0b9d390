// Reading and writing the module's variables for the debugger, within each variable's storage.
#pragma once

#include "debugger/debugger_state.h"
#include "debugger/variable_request.h"
#include "runtime/core/debug_cells.h"

#include <optional>
#include <string>

// The bytes the request names, or nothing when the variable cannot be reached: no table, an
// entry outside it, storage 0, an index out of bounds, an array not yet declared at
// debug_cells.line (when declaration_matters), an array not allocated, a read that would leave the
// variable's own storage, or a way of reading that the variable's kind does not have. Array reads
// leave their last index term in state.last_index_term.
std::optional<std::string> read_variable(DebuggerState& state, const VariableRequest& request,
                                         VariableTable table);

// Overwrites the variable the request names with its tail bytes; an unreachable request
// changes nothing. Never writes outside the variable's storage, its string's bytes or its
// array's elements.
void write_variable(DebuggerState& state, const VariableRequest& request, VariableTable table);

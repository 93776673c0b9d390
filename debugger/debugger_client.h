// The debugger client: the hook's entry, the connection, the handshake and the session's end.
#pragma once

#include "debugger/debugger_state.h"
#include "runtime/core/debug_cells.h"

// Start-up: installs the client in debug_cells.client when VELKDEBUGPORT is set and not empty.
// Without it the hook stays a load and a test per statement.
void install_debugger_client();

// One hook call on the given state. The installed client runs it on the process's own state
// and takes itself out of debug_cells.client once debugging is over.
void run_debugger_hook(DebuggerState& state, VariableTable global_var_table,
                       VariableTable local_var_table);

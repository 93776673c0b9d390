// The cells the module and the debugger client share, and the hook called before statements.
#pragma once

#include <atomic>
#include <cstdint>

// Arrays of 64-bit addresses indexed from 0, one entry per variable: entry i holds the address
// of the cell that holds the address of variable i's storage.
using VariableTable = const uint64_t*;

// Written by the module before each hook call: the line about to run, or an event code.
inline int32_t debug_line = 0;
// Procedure depth: 0 in the main module, 1 inside the hook for a main-module statement.
inline int32_t debug_level = 0;
// Written by the client: 0 run the statement, > 0 continue at that line, < 0 skip it.
inline int32_t debug_jump = 0;

namespace debug_event {
inline constexpr int32_t program_ending = 0;
inline constexpr int32_t error_pending = -1;
inline constexpr int32_t procedure_entered = -2;
inline constexpr int32_t pause_requested = -3;
inline constexpr int32_t input_starting = -4;
inline constexpr int32_t input_returned = -5;
} // namespace debug_event

// The debugger client installs itself here at start-up when the environment names a debugger
// port, and removes itself when debugging is over. Read before every statement, so one load and
// one test are the whole cost of the hook when no debugger is configured.
using DebuggerClient = void (*)(VariableTable global_var_table, VariableTable local_var_table);
inline std::atomic<DebuggerClient> debugger_client{nullptr};

inline void debugger_hook(VariableTable global_var_table, VariableTable local_var_table) {
    const DebuggerClient client = debugger_client.load(std::memory_order_relaxed);
    if (client != nullptr) client(global_var_table, local_var_table);
}

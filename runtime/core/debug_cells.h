// The cells the module and the debugger client share, and the hook called before statements.
#pragma once

#include <atomic>
#include <cstdint>

struct StringDesc;

// What a variable's storage is; the debugger client reaches a variable only in the way its
// kind allows, and never past its storage.
enum class VariableKind : uint8_t {
    plain,  // storage_bytes bytes of numbers (or a record of numbers)
    string, // a StringDesc; the text is reached through it
    array,  // an ArrayDescriptor (debugger/array_descriptor.h); elements bounded by it
};
struct VariableShape {
    VariableKind kind;
    uint32_t storage_bytes; // plain: the bytes; string: sizeof(StringDesc); array: its descriptor's
};

// The variables one scope shows the debugger. `cells` keeps the runtime's fixed layout: 64-bit
// addresses indexed from 0, entry i the address of the cell that holds the address of variable
// i's storage. `shapes` (entry i for variable i) and `count` tell the client how far each
// request may reach. A null table, or a count of 0, has no variables.
struct VariableTableRecord {
    const uint64_t* cells;
    const VariableShape* shapes;
    int32_t count;
};
using VariableTable = const VariableTableRecord*;

// Written by the module before each hook call: the line about to run, or an event code.
inline int32_t debug_line = 0;
// Procedure depth: 0 in the main module, 1 inside the hook for a main-module statement.
inline int32_t debug_level = 0;
// Written by the client: 0 run the statement, > 0 continue at that line, < 0 skip it.
inline int32_t debug_jump = 0;
// Set by the module before it reports a procedure entry: the procedure's key and the text the
// call stack shows for the call (null reads as empty).
inline const StringDesc* debug_proc_key = nullptr;
inline const StringDesc* debug_proc_label = nullptr;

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

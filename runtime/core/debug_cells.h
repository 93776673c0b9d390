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

using DebuggerClient = void (*)(VariableTable global_var_table, VariableTable local_var_table);

// The cells the module and the debugger client share. Both run on the module thread (the client
// is called from debugger_hook), so the plain cells need no atomics; only `client` is written by
// start-up and by the client as it takes itself out, and read before every statement.
struct DebugCells {
    // Written by the module before each hook call: the line about to run, or an event code.
    int32_t line = 0;
    // Procedure depth: 0 in the main module, 1 inside the hook for a main-module statement.
    int32_t level = 0;
    // Written by the client: 0 run the statement, > 0 continue at that line, < 0 skip it.
    int32_t jump = 0;
    // Set by the module before it reports a procedure entry: the procedure's key and the text
    // the call stack shows for the call (null reads as empty).
    const StringDesc* proc_key = nullptr;
    const StringDesc* proc_label = nullptr;
    // The debugger client installs itself here at start-up when the environment names a
    // debugger port, and removes itself when debugging is over. One load and one test are the
    // whole cost of the hook when no debugger is configured.
    std::atomic<DebuggerClient> client{nullptr};
};
inline DebugCells debug_cells;

namespace debug_event {
inline constexpr int32_t program_ending = 0;
inline constexpr int32_t error_pending = -1;
inline constexpr int32_t procedure_entered = -2;
inline constexpr int32_t pause_requested = -3;
inline constexpr int32_t input_starting = -4;
inline constexpr int32_t input_returned = -5;
} // namespace debug_event

inline void debugger_hook(VariableTable global_var_table, VariableTable local_var_table) {
    const DebuggerClient client = debug_cells.client.load(std::memory_order_relaxed);
    if (client != nullptr) client(global_var_table, local_var_table);
}

// The frame around every statement of the module: debugger hook, jumps, temporaries, events.
#pragma once

#include "runtime/core/debug_cells.h"

#include <cstdint>
#include <optional>
#include <span>

// What a statement asks for next.
struct Flow {
    enum class Kind { next, go_to_line, end_module };
    Kind kind = Kind::next;
    int32_t line = 0;

    static Flow next() { return {}; }
    static Flow go_to(int32_t line) { return {Kind::go_to_line, line}; }
    static Flow end_module() { return {Kind::end_module, 0}; }
};

// One statement of the module, in source order.
struct Statement {
    int32_t line;       // source line number: what the debugger and the error dialog show
    bool labelled;      // a numbered label stands before it: an event check point of its own
    bool hooked = true; // false for a statement the debugger is never told about
    Flow (*run)();
    const char* source = nullptr; // the statement's text, as the debugger's listing shows it
};

// The module's statements, and what the frame hands the debugger hook.
struct ModuleProgram {
    std::span<const Statement> statements;
    VariableTable global_var_table;
    VariableTable local_var_table;
};

// Runs the module's statements from the first, each inside the statement frame, until one
// ends the module or control runs past the last. Temporaries are freed back to the mark taken
// on entry after every statement.
void run_statements(const ModuleProgram& program);

// The checks after a statement (or at a label) that left an event pending: tells the debugger
// about a stop or an error, then runs event_check with the statement's line.
void after_statement_events(int32_t line, const ModuleProgram& program);

// Where the statement on a line stands in the program; nothing when no statement has it.
std::optional<std::size_t> statement_index_of_line(const ModuleProgram& program, int32_t line);

// The protocol words of the debugger's commands, written once.
#include "debugger/debugger_command.h"

#include <array>

namespace {

using enum DebuggerCommand;

// One row links a protocol word to its command. Both lookups below read these rows.
struct CommandWord {
    std::string_view word;
    DebuggerCommand command;
    bool while_running; // obeyed while the program runs, as well as while it is stopped
};

// Each lookup scans this table in order and compares whole words, so "run" matches only "run" and
// never "run to line". Each command has one row.
constexpr std::array<CommandWord, 32> command_words{{
    {"tarvix", greeting, false},
    {"line count", line_count, false},
    {"breakpoint count", breakpoint_count, false},
    {"skip count", skip_count, false},
    {"breakpoint list", breakpoint_list, false},
    {"skip list", skip_list, false},
    {"hwnd", window_handle, false},
    {"run", run, false},
    {"break", break_in, true},
    {"run to line", run_to_line, false},
    {"step", step, false},
    {"step over", step_over, false},
    {"step out", step_out, false},
    {"set next line", set_next_line, false},
    {"free", detach, false},
    {"set breakpoint", set_breakpoint, true},
    {"clear breakpoint", clear_breakpoint, true},
    {"set skip line", set_skip_line, true},
    {"clear skip line", clear_skip_line, true},
    {"clear all breakpoints", clear_all_breakpoints, true},
    {"clear all skips", clear_all_skips, true},
    {"call stack", call_stack, false},
    {"current sub", current_sub, false},
    {"get global var", get_global_var, false},
    {"get local var", get_local_var, false},
    {"set global address", set_global_address, false},
    {"set local address", set_local_address, false},
    {"set global watchpoint", set_global_watchpoint, false},
    {"set local watchpoint", set_local_watchpoint, false},
    {"clear global watchpoint", clear_global_watchpoint, false},
    {"clear local watchpoint", clear_local_watchpoint, false},
    {"clear last watchpoint", clear_last_watchpoint, false},
}};

} // namespace

// Matching is exact and case-sensitive on the whole text. For example, "step over" gives
// step_over, while "Step" or an unknown word gives nothing.
std::optional<DebuggerCommand> debugger_command_named(std::string_view text) {
    for (const CommandWord& row : command_words)
        if (row.word == text) return row.command;
    return std::nullopt;
}

// Returns the flag from the command's first row. A command with no row is treated as not obeyed
// while running.
bool obeyed_while_running(DebuggerCommand command) {
    for (const CommandWord& row : command_words)
        if (row.command == command) return row.while_running;
    return false;
}

// The commands a debugger sends, and the one table from their protocol words to them.
#pragma once

#include <optional>
#include <string_view>

// Every command the client obeys. A switch over it has no default, and the build makes an
// unhandled enumerator an error, so a command added here must be handled (or ignored by
// name) everywhere commands are dispatched.
enum class DebuggerCommand {
    // The handshake, before the program runs.
    greeting,
    line_count,
    breakpoint_count,
    skip_count,
    breakpoint_list,
    skip_list,
    window_handle,
    // Starting and stopping.
    run,
    break_in,
    run_to_line,
    step,
    step_over,
    step_out,
    set_next_line,
    detach, // "free": the program runs on without the debugger
    // The line tables, obeyed while the program runs as well.
    set_breakpoint,
    clear_breakpoint,
    set_skip_line,
    clear_skip_line,
    clear_all_breakpoints,
    clear_all_skips,
    // Questions and changes while stopped.
    call_stack,
    current_sub,
    get_global_var,
    get_local_var,
    set_global_address,
    set_local_address,
    set_global_watchpoint,
    set_local_watchpoint,
    clear_global_watchpoint,
    clear_local_watchpoint,
    clear_last_watchpoint, // the last: the table's test counts the commands up to it
};

// The command a message's command text names; nothing for a text no command has (such
// messages are ignored).
std::optional<DebuggerCommand> debugger_command_named(std::string_view text);

// True for the commands obeyed while the program runs as well as while it is stopped: the line
// tables and "break". The others wait for a stop (and are ignored while it runs).
bool obeyed_while_running(DebuggerCommand command);

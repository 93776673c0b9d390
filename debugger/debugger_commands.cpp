// The hook's work once connected: events, lines, stops, the pause loop and its commands.
#include "debugger/debugger_session.h"

#include "debugger/debugger_command.h"
#include "debugger/debugger_wire.h"
#include "debugger/rate_limit.h"
#include "debugger/variable_access.h"
#include "debugger/variable_request.h"
#include "debugger/watchpoints.h"
#include "runtime/core/control.h"
#include "runtime/input/key_reading.h"
#include "runtime/values/number_text.h"
#include "runtime/values/string_desc.h"

namespace {

// One hundred passes a second gives rate_limit a period of 1000 / 100 = 10 ms between idle polls
// of the pause loop.
constexpr int32_t pause_passes_per_second = 100;
// When a procedure level reaches the end of the call-stack vector, the vector grows to that level
// plus this much. For example, level 1001 in a vector of 1001 grows it to 2001.
constexpr std::size_t call_stack_growth = 1000;

// stay keeps the pause loop waiting for the next message; continue_program ends the loop so the
// hook returns and the program goes on. While running, the result is ignored.
enum class Outcome { stay, continue_program };
enum class HeldAt { running, stopped };

// Lines outside the table, negative ones included, are ignored rather than growing it.
void set_mark(std::vector<uint8_t>& table, int32_t line, uint8_t mark) {
    if (line >= 0 && static_cast<std::size_t>(line) < table.size())
        table[static_cast<std::size_t>(line)] = mark;
}

// Keeps the table's size and zeroes every mark.
void clear_all(std::vector<uint8_t>& table) {
    table.assign(table.size(), 0);
}

// A line is a breakpoint or a skip line, never both: marking it in one table clears the other.
void mark_only_in(std::vector<uint8_t>& marked, std::vector<uint8_t>& other,
                  std::optional<int32_t> line) {
    // A value shorter than four bytes gives no line, and neither table changes.
    if (!line) return;
    set_mark(marked, *line, 1);
    set_mark(other, *line, 0);
}

// The program goes on from a stop: keys typed meanwhile are dropped and timers run again.
Outcome let_program_run(DebuggerState& state) {
    // Keys typed while the program was held are dropped before the timers are released.
    clear_key_buffers(0, false);
    resume_timer_events(state);
    return Outcome::continue_program;
}

// paused is set as well as stepping_over, so handle_line stops at the first line whose level is
// not above step_level. Step over passes the current level, so deeper calls run through. Step out
// passes one less: from level 3 it stops at the first line back at level 2 or below.
Outcome start_step_over(DebuggerState& state, int32_t level) {
    state.paused = true;
    state.stepping_over = true;
    state.step_level = level;
    return let_program_run(state);
}

// A local read is answered only when the request names the current procedure; otherwise, or when
// decoding or reading fails, no reply is sent at all. The reply carries four int32 fields, then
// the variable's bytes.
void answer_variable_read(DebuggerState& state, const DebuggerMessage& message, bool local,
                          VariableTable global_var_table, VariableTable local_var_table) {
    const std::optional<VariableRequest> request =
        decode_variable_request(message.value, RequestForm::get);
    if (!request) return;
    VariableTable table = global_var_table;
    if (local) {
        if (request->scope != current_procedure_key(state)) return;
        table = local_var_table;
    }
    const std::optional<std::string> bytes = read_variable(state, *request, table);
    if (!bytes) return;
    std::string body = "address read:";
    body += int32_bytes(request->tag);
    body += int32_bytes(state.last_index_term);
    body += int32_bytes(request->member_code);
    body += int32_bytes(request->reply_tag);
    body += *bytes;
    send_message(state, body);
}

// The table is chosen by the command. A value that does not decode as a set-style request is
// dropped without a reply.
void answer_variable_write(DebuggerState& state, const DebuggerMessage& message,
                           VariableTable table) {
    if (auto request = decode_variable_request(message.value, RequestForm::set_or_watch))
        write_variable(state, *request, table);
}

// One message from the debugger. While the program runs only the commands obeyed_while_running
// are taken; the handshake's commands, and texts that name no command, are ignored.
Outcome obey_command(DebuggerState& state, const DebuggerMessage& message, HeldAt held,
                     VariableTable global_var_table, VariableTable local_var_table) {
    // Unknown texts, and commands that wait for a stop, end here with no effect while the program
    // runs.
    const std::optional<DebuggerCommand> command = debugger_command_named(message.command);
    if (!command || (held == HeldAt::running && !obeyed_while_running(*command)))
        return Outcome::stay;
    // The first four bytes of the value, or nothing when it is shorter. Only the line commands use
    // it.
    const std::optional<int32_t> line = int32_at(message.value, 0);
    using enum DebuggerCommand;
    switch (*command) {
    case break_in:
        if (held == HeldAt::running) {
            state.paused = true;
            state.stepping_over = false;
            state.run_to_line = 0;
        }
        return Outcome::stay;
    case set_breakpoint:
        mark_only_in(state.breakpoints, state.skip_lines, line);
        return Outcome::stay;
    case clear_breakpoint:
        if (line) set_mark(state.breakpoints, *line, 0);
        return Outcome::stay;
    case set_skip_line:
        mark_only_in(state.skip_lines, state.breakpoints, line);
        return Outcome::stay;
    case clear_skip_line:
        if (line) set_mark(state.skip_lines, *line, 0);
        return Outcome::stay;
    case clear_all_breakpoints:
        clear_all(state.breakpoints);
        return Outcome::stay;
    case clear_all_skips:
        clear_all(state.skip_lines);
        return Outcome::stay;
    // A missing line ignores the command. Otherwise it falls into run, so with paused off only the
    // target line stops the program (see handle_line).
    case run_to_line:
        if (!line) return Outcome::stay;
        state.run_to_line = *line;
        [[fallthrough]];
    case run:
        state.paused = false;
        state.stepping_over = false;
        return let_program_run(state);
    // The loop ends but paused stays true, so the next new line stops again. Unlike run, keys and
    // timers are not touched here.
    case step:
        state.paused = true;
        state.stepping_over = false;
        return Outcome::continue_program;
    case step_over:
        return start_step_over(state, debug_cells.level);
    case step_out:
        return start_step_over(state, debug_cells.level - 1);
    // report_again makes handle_line report the jumped-to line even when it equals last_line.
    case set_next_line:
        if (!line) return Outcome::stay;
        state.paused = true;
        state.stepping_over = false;
        state.report_again = true;
        debug_cells.jump = *line;
        return Outcome::continue_program;
    // stop_debugging gives back keyboard and timers if they were held. Continuing then lets the
    // program run with no debugger.
    case detach:
        stop_debugging(state, Farewell::silent);
        return Outcome::continue_program;
    case call_stack:
        send_call_stack(state);
        return Outcome::stay;
    case current_sub:
        send_message(state, "current sub:" + current_procedure_key(state));
        return Outcome::stay;
    case get_global_var:
    case get_local_var:
        answer_variable_read(state, message, *command == get_local_var, global_var_table,
                             local_var_table);
        return Outcome::stay;
    case set_global_address:
        answer_variable_write(state, message, global_var_table);
        return Outcome::stay;
    case set_local_address:
        answer_variable_write(state, message, local_var_table);
        return Outcome::stay;
    case set_global_watchpoint:
    case set_local_watchpoint:
    case clear_global_watchpoint:
    case clear_local_watchpoint:
        edit_watch_list(state, message.command, message.value);
        return Outcome::stay;
    case clear_last_watchpoint:
        ::clear_last_watchpoint(state);
        return Outcome::stay;
    // Handshake commands have no meaning once connected.
    case greeting:
    case line_count:
    case breakpoint_count:
    case skip_count:
    case breakpoint_list:
    case skip_list:
    case window_handle:
        return Outcome::stay;
    }
    // Reached only for a value outside the enumerators.
    return Outcome::stay;
}

// Takes the next message for a loop; a broken stream or a peer that has left ends debugging.
// Nothing (with debugging off) in those cases.
std::optional<DebuggerMessage> next_message(DebuggerState& state) {
    // A frame already buffered is returned even if the peer has since left. Only an empty poll
    // checks the connection.
    DebuggerMessage message = poll_message(state);
    if (message.status == FrameStatus::broken) {
        stop_debugging(state, Farewell::communication_error);
        return std::nullopt;
    }
    if (message.status == FrameStatus::none && !debugger_connection_alive(state)) {
        stop_debugging(state, Farewell::silent);
        return std::nullopt;
    }
    return message;
}

void pause_loop(DebuggerState& state, VariableTable global_var_table,
                VariableTable local_var_table) {
    // A default message has status none, so the first pass skips obey_command and goes straight to
    // polling.
    DebuggerMessage message; // the first pass only polls
    for (;;) {
        // Once shutdown begins, debugging ends without a farewell. Keyboard and timers are given
        // back so the program can finish.
        if (runtime_control.stop_requested.load() != 0) {
            state.disabled = true;
            clear_key_buffers(0, false);
            resume_timer_events(state);
            return;
        }
        // The message taken on the previous pass is obeyed before the next poll. A command that
        // continues the program returns with no further read.
        if (message.status == FrameStatus::message &&
            obey_command(state, message, HeldAt::stopped, global_var_table, local_var_table) ==
                Outcome::continue_program)
            return;
        std::optional<DebuggerMessage> next = next_message(state);
        if (!next) return;
        message = std::move(*next);
        // Frames already received are all handled at once; only an idle pass waits.
        if (message.status == FrameStatus::none) rate_limit(pause_passes_per_second);
    }
}

// Timers are paused before anything is sent. The debugger gets the line as int32 after the stop
// text, then the current procedure, and the pause loop holds the hook until a command continues.
void stop_at_line(DebuggerState& state, std::string stop_message, int32_t line,
                  VariableTable global_var_table, VariableTable local_var_table) {
    pause_timer_events(state);
    send_message(state, stop_message + int32_bytes(line));
    send_message(state, "current sub:" + current_procedure_key(state));
    bring_debugger_to_front(state);
    pause_loop(state, global_var_table, local_var_table);
}

// The hook can be called repeatedly for the same line. Only a new line, or one flagged by
// set_next_line, goes on to poll and possibly stop.
void handle_line(DebuggerState& state, int32_t line, VariableTable global_var_table,
                 VariableTable local_var_table) {
    if (line == state.last_line && !state.report_again) return;
    state.report_again = false;
    state.last_line = line;

    // One non-waiting poll per new line, so commands like break and the line-table edits reach a
    // running program.
    std::optional<DebuggerMessage> message = next_message(state);
    if (!message) return;
    if (message->status == FrameStatus::message)
        obey_command(state, *message, HeldAt::running, global_var_table, local_var_table);

    // Watchpoints are checked first, so a hit stops even on a skip line or during a run-to-line.
    if (!state.global_watches.empty() || !state.local_watches.empty()) {
        if (std::optional<std::string> hit =
                check_watchpoints(state, global_var_table, local_var_table)) {
            state.paused = true;
            state.stepping_over = false;
            state.run_to_line = 0;
            stop_at_line(state, std::move(*hit), line, global_var_table, local_var_table);
            return;
        }
    }
    // A skip line is passed by setting a negative jump. It never stops, even when paused or
    // stepping.
    if (line_is_marked(state.skip_lines, line)) {
        debug_cells.jump = -line;
        return;
    }
    const bool breakpoint = line_is_marked(state.breakpoints, line);
    // A breakpoint deeper than the step level still stops; other deeper lines are passed by.
    if (state.stepping_over && debug_cells.level > state.step_level && !breakpoint) return;
    if (state.stepping_over && debug_cells.level == state.step_level) {
        state.stepping_over = false;
        state.paused = true;
    }
    // While a target is set, every other line returns here, breakpoints included.
    if (state.run_to_line > 0 && state.run_to_line != line) return;
    if (state.run_to_line == line) {
        state.paused = true;
        state.run_to_line = 0;
    }
    // The stop text tells the debugger whether a breakpoint or a pause caused it.
    if (!breakpoint && !state.paused) return;
    stop_at_line(state, breakpoint ? "breakpoint:" : "line number:", line, global_var_table,
                 local_var_table);
}

void record_procedure_entry(DebuggerState& state) {
    const auto level = static_cast<std::size_t>(debug_cells.level < 0 ? 0 : debug_cells.level);
    if (level >= state.call_stack.size()) state.call_stack.resize(level + call_stack_growth);
    char number[number_text_max_length];
    std::string entry(text_of(debug_cells.proc_key));
    entry += ',';
    entry += text_of(debug_cells.proc_label);
    entry += ", line";
    entry.append(number, format_signed(state.last_line, number));
    state.call_stack[level] = std::move(entry);
}

} // namespace

// debug_cells.line carries either an event code or a positive line. Zero and other values that are
// not event codes do nothing.
void handle_line_or_event(DebuggerState& state, VariableTable global_var_table,
                          VariableTable local_var_table) {
    switch (debug_cells.line) {
    // An error reports the call stack and the last line but does not enter the pause loop.
    case debug_event::error_pending:
        send_call_stack(state);
        send_message(state, "error:" + int32_bytes(state.last_line));
        bring_debugger_to_front(state);
        return;
    case debug_event::procedure_entered:
        record_procedure_entry(state);
        return;
    // Only marks the program as paused; the stop itself happens at the next new line.
    case debug_event::pause_requested:
        state.paused = true;
        state.stepping_over = false;
        return;
    case debug_event::input_starting:
        send_message(state, "enter input:" + int32_bytes(state.last_line));
        return;
    case debug_event::input_returned:
        send_message(state, "leave input");
        return;
    default:
        if (debug_cells.line > 0)
            handle_line(state, debug_cells.line, global_var_table, local_var_table);
        return;
    }
}

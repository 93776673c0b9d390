// The hook's work once connected: events, lines, stops, the pause loop and its commands.
#include "debugger/debugger_session.h"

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

constexpr int32_t pause_passes_per_second = 100;
constexpr std::size_t call_stack_growth = 1000;

enum class Outcome { stay, continue_program };
enum class HeldAt { running, stopped };

std::string_view text_of(const StringDesc* string) {
    if (string == nullptr || string->text == nullptr || string->length <= 0) return {};
    return {reinterpret_cast<const char*>(string->text), static_cast<std::size_t>(string->length)};
}

void set_mark(std::vector<uint8_t>& table, int32_t line, uint8_t mark) {
    if (line >= 0 && static_cast<std::size_t>(line) < table.size())
        table[static_cast<std::size_t>(line)] = mark;
}

void clear_all(std::vector<uint8_t>& table) {
    table.assign(table.size(), 0);
}

// Commands obeyed while running as well as stopped: the line tables and "break" (running
// only). True when the command was one of them.
bool obey_table_command(DebuggerState& state, const DebuggerMessage& message, HeldAt held) {
    const std::string& command = message.command;
    const std::optional<int32_t> line = int32_at(message.value, 0);
    if (command == "break") {
        if (held == HeldAt::running) {
            state.paused = true;
            state.stepping_over = false;
            state.run_to_line = 0;
        }
    } else if (command == "set breakpoint") {
        if (line) {
            set_mark(state.breakpoints, *line, 1);
            set_mark(state.skip_lines, *line, 0);
        }
    } else if (command == "clear breakpoint") {
        if (line) set_mark(state.breakpoints, *line, 0);
    } else if (command == "set skip line") {
        if (line) {
            set_mark(state.skip_lines, *line, 1);
            set_mark(state.breakpoints, *line, 0);
        }
    } else if (command == "clear skip line") {
        if (line) set_mark(state.skip_lines, *line, 0);
    } else if (command == "clear all breakpoints") {
        clear_all(state.breakpoints);
    } else if (command == "clear all skips") {
        clear_all(state.skip_lines);
    } else {
        return false;
    }
    return true;
}

// The program goes on from a stop: keys typed meanwhile are dropped and timers run again.
Outcome let_program_run(DebuggerState& state) {
    clear_key_buffers(0, false);
    resume_timer_events(state);
    return Outcome::continue_program;
}

Outcome start_step_over(DebuggerState& state, int32_t level) {
    state.paused = true;
    state.stepping_over = true;
    state.step_level = level;
    return let_program_run(state);
}

void answer_variable_read(DebuggerState& state, const DebuggerMessage& message,
                          VariableTable global_var_table, VariableTable local_var_table) {
    const std::optional<VariableRequest> request =
        decode_variable_request(message.value, RequestForm::get);
    if (!request) return;
    VariableTable table = global_var_table;
    if (message.command == "get local var") {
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

Outcome obey_stopped_command(DebuggerState& state, const DebuggerMessage& message,
                             VariableTable global_var_table, VariableTable local_var_table) {
    const std::string& command = message.command;
    if (command == "run" || command == "run to line") {
        if (command == "run to line") {
            const std::optional<int32_t> line = int32_at(message.value, 0);
            if (!line) return Outcome::stay;
            state.run_to_line = *line;
        }
        state.paused = false;
        state.stepping_over = false;
        return let_program_run(state);
    }
    if (command == "step") {
        state.paused = true;
        state.stepping_over = false;
        return Outcome::continue_program;
    }
    if (command == "step over") return start_step_over(state, debug_level);
    if (command == "step out") return start_step_over(state, debug_level - 1);
    if (command == "set next line") {
        const std::optional<int32_t> line = int32_at(message.value, 0);
        if (!line) return Outcome::stay;
        state.paused = true;
        state.stepping_over = false;
        state.report_again = true;
        debug_jump = *line;
        return Outcome::continue_program;
    }
    if (command == "free") {
        stop_debugging(state, Farewell::silent);
        return Outcome::continue_program;
    }
    if (command == "call stack") {
        send_call_stack(state);
    } else if (command == "current sub") {
        send_message(state, "current sub:" + current_procedure_key(state));
    } else if (command == "get global var" || command == "get local var") {
        answer_variable_read(state, message, global_var_table, local_var_table);
    } else if (command == "set global address" || command == "set local address") {
        if (auto request = decode_variable_request(message.value, RequestForm::set_or_watch))
            write_variable(state, *request,
                           command == "set global address" ? global_var_table : local_var_table);
    } else if (command == "set global watchpoint" || command == "set local watchpoint" ||
               command == "clear global watchpoint" || command == "clear local watchpoint") {
        edit_watch_list(state, command, message.value);
    } else if (command == "clear last watchpoint") {
        clear_last_watchpoint(state);
    }
    return Outcome::stay;
}

// Takes the next message for a loop; a broken stream or a peer that has left ends debugging.
// Nothing (with debugging off) in those cases.
std::optional<DebuggerMessage> next_message(DebuggerState& state) {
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
    DebuggerMessage message; // the first pass only polls
    for (;;) {
        if (runtime_control.stop_requested.load() != 0) {
            state.disabled = true;
            clear_key_buffers(0, false);
            resume_timer_events(state);
            return;
        }
        if (message.status == FrameStatus::message &&
            !obey_table_command(state, message, HeldAt::stopped) &&
            obey_stopped_command(state, message, global_var_table, local_var_table) ==
                Outcome::continue_program)
            return;
        std::optional<DebuggerMessage> next = next_message(state);
        if (!next) return;
        message = std::move(*next);
        // Frames already received are all handled at once; only an idle pass waits.
        if (message.status == FrameStatus::none) rate_limit(pause_passes_per_second);
    }
}

void stop_at_line(DebuggerState& state, std::string stop_message, int32_t line,
                  VariableTable global_var_table, VariableTable local_var_table) {
    pause_timer_events(state);
    send_message(state, stop_message + int32_bytes(line));
    send_message(state, "current sub:" + current_procedure_key(state));
    bring_debugger_to_front(state);
    pause_loop(state, global_var_table, local_var_table);
}

void handle_line(DebuggerState& state, int32_t line, VariableTable global_var_table,
                 VariableTable local_var_table) {
    if (line == state.last_line && !state.report_again) return;
    state.report_again = false;
    state.last_line = line;

    std::optional<DebuggerMessage> message = next_message(state);
    if (!message) return;
    if (message->status == FrameStatus::message)
        obey_table_command(state, *message, HeldAt::running);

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
    if (line_is_marked(state.skip_lines, line)) {
        debug_jump = -line;
        return;
    }
    const bool breakpoint = line_is_marked(state.breakpoints, line);
    if (state.stepping_over && debug_level > state.step_level && !breakpoint) return;
    if (state.stepping_over && debug_level == state.step_level) {
        state.stepping_over = false;
        state.paused = true;
    }
    if (state.run_to_line > 0 && state.run_to_line != line) return;
    if (state.run_to_line == line) {
        state.paused = true;
        state.run_to_line = 0;
    }
    if (!breakpoint && !state.paused) return;
    stop_at_line(state, breakpoint ? "breakpoint:" : "line number:", line, global_var_table,
                 local_var_table);
}

void record_procedure_entry(DebuggerState& state) {
    const auto level = static_cast<std::size_t>(debug_level < 0 ? 0 : debug_level);
    if (level >= state.call_stack.size()) state.call_stack.resize(level + call_stack_growth);
    char number[number_text_max_length];
    std::string entry(text_of(debug_proc_key));
    entry += ',';
    entry += text_of(debug_proc_label);
    entry += ", line";
    entry.append(number, format_signed(state.last_line, number));
    state.call_stack[level] = std::move(entry);
}

} // namespace

void handle_line_or_event(DebuggerState& state, VariableTable global_var_table,
                          VariableTable local_var_table) {
    switch (debug_line) {
    case debug_event::error_pending:
        send_call_stack(state);
        send_message(state, "error:" + int32_bytes(state.last_line));
        bring_debugger_to_front(state);
        return;
    case debug_event::procedure_entered:
        record_procedure_entry(state);
        return;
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
        if (debug_line > 0) handle_line(state, debug_line, global_var_table, local_var_table);
        return;
    }
}

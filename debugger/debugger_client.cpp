// The hook's entry: connecting at the first call, introducing the program, the handshake,
// and saying goodbye at the program's end.
#include "debugger/debugger_client.h"

#include "debugger/debugger_command.h"
#include "debugger/debugger_session.h"
#include "debugger/debugger_wire.h"
#include "debugger/rate_limit.h"
#include "debugger/tcp_connection.h"
#include "platform/clock.h"
#include "platform/standard_streams.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/log.h"
#include "runtime/core/process_arguments.h"
#include "runtime/input/key_reading.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int32_t connect_timeout_s = 10;
constexpr int32_t connect_passes_per_second = 30;
constexpr KeyCode escape_key = 27;
constexpr int64_t window_wait_ms = 10;
// No program has more lines; a larger "line count" would only ask for memory.
constexpr int32_t max_line_count = 16 * 1024 * 1024;

// A port number: decimal digits only, 1 to 65535.
bool is_port_number(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    int32_t value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + (digit - '0');
    }
    return value >= 1 && value <= 65535;
}

// The debugger's port from the environment; nothing when it is unset, empty or not a port
// number (a value the address parser would turn into an error box or a ten-second wait).
const char* debugger_port() {
    const char* port = std::getenv("VELKDEBUGPORT");
    return port != nullptr && is_port_number(port) ? port : nullptr;
}

bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

// Adds 1 to debug_cells.level for the hook's whole run, on every way out.
struct HookLevel {
    HookLevel() { ++debug_cells.level; }
    ~HookLevel() { --debug_cells.level; }
    HookLevel(const HookLevel&) = delete;
    HookLevel& operator=(const HookLevel&) = delete;
};

bool connect_to_debugger(DebuggerState& state) {
    state.connect_timeout_s = connect_timeout_s;
    const char* port = debugger_port();
    if (port == nullptr) {
        state.disabled = true;
        return false;
    }
    const std::string address = std::string("VELKIDE:") + port + ":localhost";
    const int64_t start_ms = platform::elapsed_ms();
    int32_t handle = 0;
    for (;;) {
        const KeyCode key = read_key_hit();
        handle = tcp_open_client(address);
        rate_limit(connect_passes_per_second);
        if (handle != 0 || key == escape_key || error_pending() ||
            platform::elapsed_ms() - start_ms > int64_t{state.connect_timeout_s} * 1000)
            break;
    }
    if (handle == 0 || error_pending()) {
        log_message(LogLevel::info, std::string("no debugger on port ") + port);
        state.disabled = true;
        return false;
    }
    log_message(LogLevel::info, std::string("connected to the debugger on port ") + port);
    state.connection = handle;
    return true;
}

// The handle as the debugger takes it: a signed 32-bit value widened to 64 bits.
int64_t program_window_handle() {
    return static_cast<int32_t>(platform::program_window_id().value_or(0));
}

void send_window_handle(DebuggerState& state, int64_t handle) {
    state.window_reported = true;
    send_message(state, "hwnd:" + int64_bytes(handle));
}

void introduce(DebuggerState& state) {
    char** arguments = process_argument_vector();
    const char* path = arguments != nullptr && arguments[0] != nullptr ? arguments[0] : "";
    send_message(state, std::string("me:") + path);
    while (runtime_control.window_created.load() == 0 &&
           runtime_control.window_hidden.load() == 0 && runtime_control.stop_requested.load() == 0)
        platform::sleep_ms(window_wait_ms);
    if (const int64_t handle = program_window_handle(); handle != 0)
        send_window_handle(state, handle);
}

void replace_line_tables(DebuggerState& state, int32_t line_count) {
    if (line_count < 0 || line_count > max_line_count) return;
    state.breakpoints.assign(static_cast<std::size_t>(line_count) + 1, 0);
    state.skip_lines.assign(static_cast<std::size_t>(line_count) + 1, 0);
}

// Marks every line the list names; false when the list does not hold `count` lines.
bool mark_listed_lines(std::vector<uint8_t>& table, int32_t count, std::string_view lines) {
    if (static_cast<int64_t>(lines.size() / 4) != count) return false;
    for (std::size_t offset = 0; offset + 4 <= lines.size(); offset += 4) {
        const int32_t line = *int32_at(lines, offset);
        if (line >= 0 && static_cast<std::size_t>(line) < table.size())
            table[static_cast<std::size_t>(line)] = 1;
    }
    return true;
}

enum class HandshakeEnd { leave_hook, handle_line };

// Why a handshake ended without "run" or "break", when the program must say so.
void say_running_without_debugger(const char* reason) {
    platform::write_to_standard_error(std::string("the debugger ") + reason +
                                      "; running without the debugger\n");
}

// One message of the handshake: what ends it ("run", "break", a refusal, a bad list), or nothing
// while it goes on. Commands that belong to a stopped program are ignored until it is over.
std::optional<HandshakeEnd> obey_handshake(DebuggerState& state, DebuggerCommand command,
                                           std::string_view value) {
    const std::optional<int32_t> number = int32_at(value, 0);
    using enum DebuggerCommand;
    switch (command) {
    case greeting:
        if (value != "ok") {
            stop_debugging(state, Farewell::silent);
            return HandshakeEnd::leave_hook;
        }
        return std::nullopt;
    case line_count:
        if (number) replace_line_tables(state, *number);
        return std::nullopt;
    case breakpoint_count:
        if (number) state.breakpoint_count = *number;
        return std::nullopt;
    case skip_count:
        if (number) state.skip_count = *number;
        return std::nullopt;
    case breakpoint_list:
    case skip_list: {
        const bool breakpoints = command == breakpoint_list;
        if (!mark_listed_lines(breakpoints ? state.breakpoints : state.skip_lines,
                               breakpoints ? state.breakpoint_count : state.skip_count, value)) {
            stop_debugging(state, Farewell::communication_error);
            return HandshakeEnd::leave_hook;
        }
        return std::nullopt;
    }
    case window_handle:
        if (const std::optional<int64_t> window = int64_at(value, 0))
            state.debugger_window = *window;
        return std::nullopt;
    case run:
        if (line_is_marked(state.breakpoints, debug_cells.line)) return HandshakeEnd::handle_line;
        state.paused = false;
        return HandshakeEnd::leave_hook;
    case break_in:
        state.paused = true;
        return HandshakeEnd::handle_line;
    case run_to_line:
    case step:
    case step_over:
    case step_out:
    case set_next_line:
    case detach:
    case set_breakpoint:
    case clear_breakpoint:
    case set_skip_line:
    case clear_skip_line:
    case clear_all_breakpoints:
    case clear_all_skips:
    case call_stack:
    case current_sub:
    case get_global_var:
    case get_local_var:
    case set_global_address:
    case set_local_address:
    case set_global_watchpoint:
    case set_local_watchpoint:
    case clear_global_watchpoint:
    case clear_local_watchpoint:
    case clear_last_watchpoint:
        return std::nullopt;
    }
    return std::nullopt;
}

// Takes messages until "run" or "break". A peer that leaves, a program asked to end, Esc, or a
// peer that has not said "run" or "break" within the connect time limit lets the program run
// on without the debugger. Frames already received are taken at once; an idle pass waits.
HandshakeEnd run_handshake(DebuggerState& state) {
    const int64_t start_ms = platform::elapsed_ms();
    for (;;) {
        if (runtime_control.stop_requested.load() != 0) {
            stop_debugging(state, Farewell::silent);
            return HandshakeEnd::leave_hook;
        }
        if (read_key_hit() == escape_key) {
            say_running_without_debugger("handshake was skipped with Esc");
            stop_debugging(state, Farewell::silent);
            return HandshakeEnd::leave_hook;
        }
        if (platform::elapsed_ms() - start_ms > int64_t{state.connect_timeout_s} * 1000) {
            say_running_without_debugger("did not finish its handshake in time");
            stop_debugging(state, Farewell::silent);
            return HandshakeEnd::leave_hook;
        }
        const DebuggerMessage message = poll_message(state);
        if (message.status == FrameStatus::broken) {
            stop_debugging(state, Farewell::communication_error);
            return HandshakeEnd::leave_hook;
        }
        if (message.status == FrameStatus::none) {
            if (!debugger_connection_alive(state)) {
                stop_debugging(state, Farewell::silent);
                return HandshakeEnd::leave_hook;
            }
            rate_limit(connect_passes_per_second);
            continue;
        }
        if (const std::optional<DebuggerCommand> command = debugger_command_named(message.command))
            if (const std::optional<HandshakeEnd> end =
                    obey_handshake(state, *command, message.value))
                return *end;
    }
}

void end_connection(DebuggerState& state) {
    send_call_stack(state);
    send_message(state, "quit:Program ended.");
    stop_debugging(state, Farewell::silent);
}

DebuggerState process_state;

void process_client(VariableTable global_var_table, VariableTable local_var_table) {
    run_debugger_hook(process_state, global_var_table, local_var_table);
    if (process_state.disabled) debug_cells.client.store(nullptr, std::memory_order_relaxed);
}

} // namespace

void install_debugger_client() {
    const char* port = std::getenv("VELKDEBUGPORT");
    if (port != nullptr && port[0] != '\0' && debugger_port() == nullptr)
        platform::write_to_standard_error(std::string("VELKDEBUGPORT=") + port +
                                          " is not a port number; running without the debugger\n");
    if (debugger_port() != nullptr) debug_cells.client.store(process_client);
}

void run_debugger_hook(DebuggerState& state, VariableTable global_var_table,
                       VariableTable local_var_table) {
    const HookLevel level;
    if (error_pending() || state.disabled) return;
    debug_cells.jump = 0;
    state.last_index_term = 0;
    if (state.connection == 0) {
        if (!connect_to_debugger(state)) return;
        introduce(state);
        if (run_handshake(state) == HandshakeEnd::leave_hook) return;
    }
    if (!state.window_reported) {
        if (const int64_t handle = program_window_handle(); handle > 0)
            send_window_handle(state, handle);
    }
    if (debug_cells.line == debug_event::program_ending) {
        end_connection(state);
        return;
    }
    handle_line_or_event(state, global_var_table, local_var_table);
}

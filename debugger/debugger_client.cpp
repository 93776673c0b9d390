// The hook's entry: connecting at the first call, introducing the program, the handshake,
// and saying goodbye at the program's end.
#include "debugger/debugger_client.h"

#include "debugger/debugger_session.h"
#include "debugger/debugger_wire.h"
#include "debugger/rate_limit.h"
#include "debugger/tcp_connection.h"
#include "platform/clock.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/process_arguments.h"
#include "runtime/input/key_reading.h"

#include <cstdlib>

namespace {

constexpr int32_t connect_timeout_s = 10;
constexpr int32_t connect_passes_per_second = 30;
constexpr KeyCode escape_key = 27;
constexpr int64_t window_wait_ms = 10;
// No program has more lines; a larger "line count" would only ask for memory.
constexpr int32_t max_line_count = 16 * 1024 * 1024;

const char* debugger_port() {
    const char* port = std::getenv("VELKDEBUGPORT");
    return port != nullptr && port[0] != '\0' ? port : nullptr;
}

bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

// Adds 1 to debug_level for the hook's whole run, on every way out.
struct HookLevel {
    HookLevel() { ++debug_level; }
    ~HookLevel() { --debug_level; }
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
        state.disabled = true;
        return false;
    }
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

// Polls without pause until "run" or "break". A peer that leaves (or a program asked to end)
// meanwhile lets the program run on without the debugger.
HandshakeEnd run_handshake(DebuggerState& state) {
    for (;;) {
        const DebuggerMessage message = poll_message(state);
        if (message.status == FrameStatus::broken) {
            stop_debugging(state, Farewell::communication_error);
            return HandshakeEnd::leave_hook;
        }
        if (message.status == FrameStatus::none) {
            if (!debugger_connection_alive(state) || runtime_control.stop_requested.load() != 0) {
                stop_debugging(state, Farewell::silent);
                return HandshakeEnd::leave_hook;
            }
            continue;
        }
        const std::string& command = message.command;
        const std::string_view value = message.value;
        const std::optional<int32_t> number = int32_at(value, 0);
        if (command == "tarvix") {
            if (value != "ok") {
                stop_debugging(state, Farewell::silent);
                return HandshakeEnd::leave_hook;
            }
        } else if (command == "line count") {
            if (number) replace_line_tables(state, *number);
        } else if (command == "breakpoint count") {
            if (number) state.breakpoint_count = *number;
        } else if (command == "skip count") {
            if (number) state.skip_count = *number;
        } else if (command == "breakpoint list" || command == "skip list") {
            const bool breakpoints = command == "breakpoint list";
            if (!mark_listed_lines(breakpoints ? state.breakpoints : state.skip_lines,
                                   breakpoints ? state.breakpoint_count : state.skip_count,
                                   value)) {
                stop_debugging(state, Farewell::communication_error);
                return HandshakeEnd::leave_hook;
            }
        } else if (command == "hwnd") {
            if (const std::optional<int64_t> window = int64_at(value, 0))
                state.debugger_window = *window;
        } else if (command == "run") {
            if (line_is_marked(state.breakpoints, debug_line)) return HandshakeEnd::handle_line;
            state.paused = false;
            return HandshakeEnd::leave_hook;
        } else if (command == "break") {
            state.paused = true;
            return HandshakeEnd::handle_line;
        }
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
    if (process_state.disabled) debugger_client.store(nullptr, std::memory_order_relaxed);
}

} // namespace

void install_debugger_client() {
    if (debugger_port() != nullptr) debugger_client.store(process_client);
}

void run_debugger_hook(DebuggerState& state, VariableTable global_var_table,
                       VariableTable local_var_table) {
    const HookLevel level;
    if (error_pending() || state.disabled) return;
    debug_jump = 0;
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
    if (debug_line == debug_event::program_ending) {
        end_connection(state);
        return;
    }
    handle_line_or_event(state, global_var_table, local_var_table);
}

// Ending the debugging session, the timer handshake, the call stack message, the front window.
#include "debugger/debugger_session.h"

#include "debugger/debugger_wire.h"
#include "debugger/tcp_connection.h"
#include "platform/clock.h"
#include "platform/window_front.h"
#include "runtime/core/control.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/input/key_reading.h"

namespace {

// Interval between checks for the timer thread's acknowledgement.
constexpr int64_t timer_answer_poll_ms = 1;

// The text after the first comma, which drops the procedure key. An entry with no comma, such as
// an unfilled slot, shows as empty.
std::string_view shown_text(const std::string& entry) {
    const std::size_t comma = entry.find(',');
    return comma == std::string::npos ? std::string_view()
                                      : std::string_view(entry).substr(comma + 1);
}

} // namespace

void stop_debugging(DebuggerState& state, Farewell farewell) {
    // The quit message is sent while the connection is still open, before it is released.
    if (farewell == Farewell::communication_error) send_message(state, "quit:Communication error.");
    release_debugger_connection();
    close_special_handle(state.connection);
    state.connection = 0;
    state.disabled = true;
    // Keyboard and timers are touched only when a stop had paused them.
    if (state.timers_paused) {
        clear_key_buffers(0, false);
        resume_timer_events(state);
    }
}

void pause_timer_events(DebuggerState& state) {
    // The wake makes the timer thread see the request even while it waits.
    runtime_control.timer_pause.request();
    timer_wake.notify();
    // The timer thread has ended once shutdown has begun, and would never answer.
    while (!runtime_control.timer_pause.acknowledged() &&
           runtime_control.stop_requested.load() == 0)
        platform::sleep_ms(timer_answer_poll_ms);
    state.timers_paused = true;
}

void resume_timer_events(DebuggerState& state) {
    runtime_control.timer_pause.release();
    timer_wake.notify();
    state.timers_paused = false;
}

void send_call_stack(DebuggerState& state) {
    state.call_stack_text.clear();
    // Levels 0 and 1 are never shown. At level 4 the size sent is 3 and the texts of levels 2, 3
    // and 4 are joined by two zero bytes. A level past the vector still adds its separator with
    // empty text.
    for (int32_t level = 2; level <= debug_cells.level; ++level) {
        if (level > 2) state.call_stack_text += '\0';
        if (static_cast<std::size_t>(level) < state.call_stack.size())
            state.call_stack_text += shown_text(state.call_stack[static_cast<std::size_t>(level)]);
    }
    send_message(state, "call stack size:" + int32_bytes(debug_cells.level - 1));
    send_message(state, "call stack:" + state.call_stack_text);
}

void bring_debugger_to_front(const DebuggerState& state) {
    if (state.debugger_window > 0)
        platform::bring_window_to_front(static_cast<uint64_t>(state.debugger_window));
}

bool line_is_marked(const std::vector<uint8_t>& table, int32_t line) {
    return line >= 0 && static_cast<std::size_t>(line) < table.size() &&
           table[static_cast<std::size_t>(line)] != 0;
}

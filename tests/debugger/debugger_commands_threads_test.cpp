// The command loop against a loopback debugger: the state table, stepping, events, variables.
#include "runtime/core/statement_frame.h"
#include "runtime/values/string_ops.h"
#include "tests/debugger/debugger_session_fixture.h"

namespace {

using debugger_test::frame;
using debugger_test::HookCall;
using debugger_test::ProgramVariables;
using debugger_test::raw;
using debugger_test::RequestFields;

using DebuggerCommandsThreads = debugger_test::DebuggerSession;

// Builds the get request for the percentage variable: a 4-byte SINGLE with tag 5 and reply tag 77.
// The read test expects the reply to carry 5 and 77 back around the value 12.5.
RequestFields percentage_request() {
    RequestFields fields;
    fields.tag = 5;
    fields.table_index = ProgramVariables::percentage;
    fields.storage = 4;
    fields.reply_tag = 77;
    fields.type_name = "SINGLE";
    return fields;
}

// Builds the expected reply to a variable read. It is the word "address read:", then tag, term,
// member code and reply tag, each as int32_bytes writes it, then the variable's raw bytes.
std::string address_read(int32_t tag, int32_t term, int32_t member_code, int32_t reply_tag,
                         const std::string& bytes) {
    return "address read:" + int32_bytes(tag) + int32_bytes(term) + int32_bytes(member_code) +
           int32_bytes(reply_tag) + bytes;
}

// Checks which commands are obeyed while stopped and which while running. The stop messages show
// which command took effect and at which line.
TEST_F(DebuggerCommandsThreads, CommandsAreObeyedOnlyInTheirState) {
    const std::string while_running = frame("get global var:" + percentage_request().get()) +
                                      frame("set breakpoint:" + int32_bytes(14));
    auto peer = start({{12},
                       {13, 0, wait_for_bytes(while_running.size())},
                       {14},
                       {15, 0, wait_for_bytes(frame("break").size())},
                       {16},
                       {0}});
    // The handshake ends with "break", so the first line, 12, is a stop reported as "line
    // number:".
    send(peer, handshake({}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});

    // Stopped: "break" is dropped, the table commands are obeyed.
    command(peer, "break");
    // This breakpoint is the one that stops the program at 16 further down.
    command(peer, "set breakpoint:" + int32_bytes(16));
    // No procedure has been entered, so the name after "current sub:" is empty.
    command(peer, "current sub");
    expect_bodies(peer, {"current sub:"});

    // Running: a variable request is dropped, a table command is obeyed at the next line.
    command(peer, "run");
    send(peer, while_running);
    expect_bodies(peer, {line_message("breakpoint:", 14), "current sub:"});

    // "break" while running stops at the line being handled.
    command(peer, "run");
    command(peer, "break");
    expect_bodies(peer, {line_message("line number:", 15), "current sub:"});
    command(peer, "run");
    expect_bodies(peer, {line_message("breakpoint:", 16), "current sub:"});
    command(peer, "clear all breakpoints");
    command(peer, "run");
    expect_bodies(peer, end_messages());
}

// Setting one mark on a line removes the other, and out-of-range or short line values are ignored.
TEST_F(DebuggerCommandsThreads, LineTableCommandsKeepBreakpointsAndSkipsApart) {
    auto peer = start({{10}, {11}, {12}, {13}, {14}, {0}});
    // Line 11 is both a breakpoint and a skip line: skipped.
    send(peer, handshake({11}, {11}, "break"));
    expect_bodies(peer, {line_message("line number:", 10), "current sub:"});
    command(peer, "set breakpoint:" + int32_bytes(12));
    command(peer, "set skip line:" + int32_bytes(12)); // clears the breakpoint
    command(peer, "set skip line:" + int32_bytes(13));
    command(peer, "set breakpoint:" + int32_bytes(13));            // clears the skip mark
    command(peer, "set breakpoint:" + int32_bytes(500));           // outside the table: nothing
    command(peer, "set breakpoint:" + std::string("\x0E\x00", 2)); // too short: nothing
    command(peer, "run");
    expect_bodies(peer, {line_message("breakpoint:", 13), "current sub:"});
    command(peer, "run");
    expect_bodies(peer, end_messages());
    finish();
    EXPECT_EQ(jumps, (std::vector<int32_t>{0, -11, -12, 0, 0, 0}));
}

TEST_F(DebuggerCommandsThreads, StepStepOverAndStepOut) {
    auto peer = start(
        {{12}, {-2, 1}, {30, 1}, {31, 1}, {32, 1}, {-2, 2}, {40, 2}, {33, 1}, {13}, {14}, {0}});
    send(peer, handshake({31}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
    // A step over from 12 would pass the level-1 lines, but the breakpoint at 31 stops it there.
    command(peer, "step over");
    // Inside the procedure the breakpoint still stops a step over.
    expect_bodies(peer, {line_message("breakpoint:", 31), "current sub:"});
    command(peer, "step");
    expect_bodies(peer, {line_message("line number:", 32), "current sub:"});
    // From 32 at level 1, the step out passes the -2 and 40 at level 2 and 33 at level 1. It first
    // stops at 13, the next level-0 line.
    command(peer, "step out");
    expect_bodies(peer, {line_message("line number:", 13), "current sub:"});
    command(peer, "run");
    expect_bodies(peer, end_messages());
}

// The run to 15 does not stop at the breakpoint on 13 or at the -3 call. It reports 15 as a plain
// line stop.
TEST_F(DebuggerCommandsThreads, RunToLinePassesBreakpointsAndOverridesPauseRequests) {
    auto peer = start({{12}, {13}, {-3}, {14}, {15}, {16}, {0}});
    send(peer, handshake({13}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
    command(peer, "run to line:" + int32_bytes(15));
    expect_bodies(peer, {line_message("line number:", 15), "current sub:"});
    command(peer, "run to line:" + int32_bytes(99));
    expect_bodies(peer, end_messages());
}

// Statements of a real statement frame: each records its line.
std::vector<int32_t> ran_lines;
// Each instance records its own line and lets the frame go on to the next statement.
template <int32_t line>
Flow ran() {
    ran_lines.push_back(line);
    return Flow::next();
}
constexpr Statement statements[] = {
    {10, false, true, ran<10>}, {11, false, true, ran<11>}, {12, false, true, ran<12>},
    {13, false, true, ran<13>}, {14, false, true, ran<14>},
};

// The client hook is a plain function that receives only the two tables. The state it needs is
// therefore reached through this global, which the test points at the fixture's state.
DebuggerState* statement_frame_state = nullptr;
// Forwards each line the statement frame reports to the debugger hook with the fixture's state.
void statement_frame_client(VariableTable global_var_table, VariableTable local_var_table) {
    run_debugger_hook(*statement_frame_state, global_var_table, local_var_table);
}

// Runs the lines through run_statements instead of run_program, so that "set next line" really
// changes which statement executes next.
TEST_F(DebuggerCommandsThreads, SetNextLineAndSkipLinesThroughTheStatementFrame) {
    ran_lines.clear();
    statement_frame_state = &state;
    debug_cells.client = statement_frame_client;
    program = std::thread([this] {
        run_statements({statements, variables->table(), nullptr});
        debug_cells.line = 0;
        debugger_hook(variables->table(), nullptr);
    });
    auto peer = listener.accept();
    // start() is not used here, so the introduction is checked directly.
    expect_bodies(peer, {"me:/opt/calc/pourcentage"});
    send(peer, handshake({}, {12}, "break"));
    expect_bodies(peer, {line_message("line number:", 10), "current sub:"});
    command(peer, "step");
    expect_bodies(peer, {line_message("line number:", 11), "current sub:"});
    command(peer, "set next line:" + int32_bytes(10));
    // The same line again is reported, since the debugger moved there.
    expect_bodies(peer, {line_message("line number:", 10), "current sub:"});
    command(peer, "set next line:" + int32_bytes(14));
    expect_bodies(peer, {line_message("line number:", 14), "current sub:"});
    command(peer, "set next line:" + int32_bytes(11));
    expect_bodies(peer, {line_message("line number:", 11), "current sub:"});
    // From 11 the run executes 11, passes the skipped 12, then runs 13 and 14.
    command(peer, "run");
    expect_bodies(peer, end_messages());
    finish();
    debug_cells.client = nullptr;
    // 10 ran for the step; 11, 10 and 14 were jumped to before they ran; 12 is skipped.
    EXPECT_EQ(ran_lines, (std::vector<int32_t>{10, 11, 13, 14}));
}

// Checks how event calls are reported and how the call stack is listed. Negative line numbers are
// events rather than lines.
TEST_F(DebuggerCommandsThreads, EventsCallStackAndRepeatedLines) {
    // Permanent copies, because debug_cells keeps the pointers until they are cleared at the end
    // of the test.
    const StringDesc* key = string_permanent_copy("PROC1");
    const StringDesc* label = string_permanent_copy("Proc1 (x)");
    auto peer = start({{12},
                       {12},
                       {-4},
                       {-5},
                       {-1},
                       {-2, 1,
                        [&] {
                            // Set just before the -2 call, so the procedure entered at level 1
                            // carries this key and label.
                            debug_cells.proc_key = key;
                            debug_cells.proc_label = label;
                        }},
                       {20, 1},
                       {0}});
    // Breakpoints 12 and 20 with a first "run" make the first call stop as a breakpoint.
    send(peer, handshake({12, 20}, {}, "run"));
    expect_bodies(peer, {line_message("breakpoint:", 12), "current sub:"});
    // Before any procedure is entered, the stack is empty: size 0 and an empty list.
    command(peer, "call stack");
    expect_bodies(peer, {line_message("call stack size:", 0), "call stack:"});
    // The -4 and -5 calls report entering and leaving input, and the -1 call reports an error
    // after a call stack. Each event names 12, the last line handled.
    command(peer, "run");
    // The repeated line 12 is not handled again.
    expect_bodies(peer,
                  {line_message("enter input:", 12), "leave input",
                   line_message("call stack size:", 0), "call stack:", line_message("error:", 12),
                   line_message("breakpoint:", 20), "current sub:PROC1"});
    command(peer, "call stack");
    // The single entry is the label with the line the procedure was entered from, 12.
    expect_bodies(peer, {line_message("call stack size:", 1), "call stack:Proc1 (x), line 12"});
    command(peer, "current sub");
    expect_bodies(peer, {"current sub:PROC1"});
    command(peer, "run");
    expect_bodies(peer, end_messages());
    finish();
    // Cleared so later tests see no procedure.
    debug_cells.proc_key = debug_cells.proc_label = nullptr;
}

// Reads and writes globals while stopped, including a string and an array element. It also sends
// requests that must be dropped.
TEST_F(DebuggerCommandsThreads, VariablesAreReadAndWrittenWhileStopped) {
    auto peer = start({{12}, {0}});
    send(peer, handshake({}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});

    command(peer, "get global var:" + percentage_request().get());
    // The reply echoes tag 5 and reply tag 77, with term and member code 0, around the float's raw
    // bytes.
    expect_bodies(peer, {address_read(5, 0, 0, 77, raw(12.5f))});

    // A write request for the string variable: the tail "hello" is the text to store. The reply
    // tag stays at its default 0.
    RequestFields text;
    text.tag = 6;
    text.table_index = ProgramVariables::key_text;
    text.storage = 12;
    text.type_name = "STRING";
    text.tail = "hello";
    // A write sends no reply; the read that follows shows the new text.
    command(peer, "set global address:" + text.set());
    command(peer, "get global var:" + text.get());
    expect_bodies(peer, {address_read(6, 0, 0, 0, "hello")});

    RequestFields element;
    element.tag = 8;
    element.is_array = 1;
    element.table_index = ProgramVariables::grid;
    element.indexes = {2, 1};
    element.storage = 2;
    element.type_name = "INTEGER";
    // grid_data[4] is the element that indexes {2, 1} select, as the reply holding 444 shows.
    variables->grid_data[4] = 444;
    command(peer, "get global var:" + element.get());
    // A scalar after an element repeats its index term.
    command(peer, "get global var:" + percentage_request().get());
    // The element reply carries term 3. So does the scalar read sent right after it, which
    // otherwise equals the first reply.
    expect_bodies(
        peer, {address_read(8, 3, 0, 0, raw(int16_t{444})), address_read(5, 3, 0, 77, raw(12.5f))});

    // Unreachable and cut-short requests get no reply and leave no error behind.
    RequestFields outside = percentage_request();
    outside.table_index = ProgramVariables::count;
    command(peer, "get global var:" + outside.get());
    // The request is cut to 30 bytes, and the write below to 9 bytes.
    command(peer, "get global var:" + percentage_request().get().substr(0, 30));
    command(peer, "set global address:" + text.set().substr(0, 9));
    command(peer, "get local var:" + percentage_request().get()); // no local variables
    RequestFields other_scope = percentage_request();
    other_scope.scope = "ELSEWHERE";
    command(peer, "get local var:" + other_scope.get());
    // A reply to "current sub" shows the session is still answering after the dropped requests.
    command(peer, "current sub");
    expect_bodies(peer, {"current sub:"});
    command(peer, "run");
    expect_bodies(peer, end_messages());
    finish();
    // The earlier write of "hello" is still in place after the session ended.
    EXPECT_EQ(variables->key_text_now(), "hello");
    // None of the dropped requests left a pending runtime error.
    EXPECT_EQ(runtime_control.pending_error.load(), 0);
}

// Checks that watchpoints stop on the line where their condition holds, and how they are cleared.
TEST_F(DebuggerCommandsThreads, WatchpointStopsWhereItsConditionHolds) {
    auto peer = start({{12},
                       {13, 0, [this] { variables->percentage_value = 99.0f; }},
                       {14},
                       {15, 0, [this] { variables->set_key_text("  done  "); }},
                       {0}});
    send(peer, handshake({}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
    RequestFields watch = percentage_request();
    // The condition is sent as the request's tail.
    watch.tail = "= 99";
    command(peer, "set global watchpoint:" + watch.set());
    RequestFields text_watch;
    text_watch.tag = 4;
    text_watch.table_index = ProgramVariables::key_text;
    text_watch.storage = 12;
    text_watch.type_name = "STRING";
    text_watch.tail = "=done";
    // The text watch hits at 15 although the value there is padded with spaces.
    command(peer, "set global watchpoint:" + text_watch.set());
    command(peer, "run");
    const std::string hit = "watchpoint:" + int32_bytes(5) + int32_bytes(0) + int32_bytes(0) +
                            std::string("\x04\x00", 2) + "= 99" + int32_bytes(13);
    expect_bodies(peer, {hit, "current sub:"});
    // This removes the percentage watch, the one that just stopped the program. If it stayed, its
    // still-true condition would stop the program at 14 instead of 15.
    command(peer, "clear last watchpoint");
    command(peer, "run");
    const std::string text_hit = "watchpoint:" + int32_bytes(4) + int32_bytes(0) + int32_bytes(0) +
                                 std::string("\x05\x00", 2) + "=done" + int32_bytes(15);
    expect_bodies(peer, {text_hit, "current sub:"});
    // Clearing by the same encoding removes the text watch, leaving the list empty as checked
    // below.
    command(peer, "clear global watchpoint:" + text_watch.set());
    command(peer, "run");
    expect_bodies(peer, end_messages());
    finish();
    EXPECT_TRUE(state.global_watches.empty());
}

} // namespace

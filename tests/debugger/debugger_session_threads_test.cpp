// Debugger sessions from connection to end: handshake, stops, end messages, failing peers.
#include "tests/debugger/debugger_session_fixture.h"

#include "runtime/values/string_ops.h"

namespace {

using debugger_test::frame;
using debugger_test::HookCall;

using DebuggerSessionThreads = debugger_test::DebuggerSession;

// One level-0 call per number, with nothing run before it.
std::vector<HookCall> lines(std::vector<int32_t> numbers) {
    std::vector<HookCall> calls;
    for (const int32_t number : numbers)
        calls.push_back({number});
    return calls;
}

// Sends the window handle frame before the handshake, then checks the stop bytes and the end of
// the session.
TEST_F(DebuggerSessionThreads, BreakStopsAtTheFirstLineAndTheEndSaysGoodbyeInOrder) {
    auto peer = start(lines({12, 13, 0}));
    send(peer, frame("hwnd:" + int64_bytes(0x2A00005)) + handshake({}, {}, "break"));
    // The stop message, byte for byte: length 16, "line number:", line 12.
    EXPECT_EQ(peer.receive(20), std::string("\x10\x00\x00\x00line number:\x0C\x00\x00\x00", 20));
    expect_bodies(peer, {"current sub:"});
    command(peer, "run");
    expect_bodies(peer, end_messages());
    finish();
    // After the end messages the session is disabled, and the program made no jumps.
    EXPECT_TRUE(state.disabled);
    EXPECT_EQ(jumps, (std::vector<int32_t>{0, 0, 0}));
    // The pause on the timer was released by the end.
    EXPECT_TRUE(runtime_control.timer_pause.idle());
    // The handle from the "hwnd:" frame is kept in the state.
    EXPECT_EQ(state.debugger_window, 0x2A00005);
}

// With a breakpoint on the first line, a first "run" stops there, reported as a breakpoint.
TEST_F(DebuggerSessionThreads, RunAtALineWithABreakpointStopsThere) {
    auto peer = start(lines({12, 0}));
    send(peer, handshake({12}, {}, "run"));
    expect_bodies(peer, {line_message("breakpoint:", 12), "current sub:"});
    command(peer, "run");
    expect_bodies(peer, end_messages());
}

// Breakpoint 40 is never reached, so the program runs to its end with no stop.
TEST_F(DebuggerSessionThreads, RunWithoutABreakpointLetsTheProgramRun) {
    auto peer = start(lines({12, 13, 0}));
    send(peer, handshake({40}, {}, "run"));
    expect_bodies(peer, end_messages());
    finish();
    EXPECT_FALSE(state.paused);
}

// The list carries three lines against a count of two, which ends the session with a communication
// error.
TEST_F(DebuggerSessionThreads, ListLongerThanItsCountEndsTheSession) {
    for (const bool breakpoints : {true, false}) {
        SCOPED_TRACE(breakpoints ? "breakpoint list" : "skip list");
        // The fixture is shared by both passes, so the state and jumps are reset each time.
        state = DebuggerState{};
        jumps.clear();
        auto peer = start(lines({12, 13, 0}));
        const std::string word = breakpoints ? "breakpoint" : "skip";
        send(peer, frame("tarvix:ok") + frame("line count:" + int32_bytes(50)) +
                       frame(word + " count:" + int32_bytes(2)) +
                       frame(word + " list:" + lines_value({1, 2, 3})));
        expect_bodies(peer, {"quit:Communication error.", "<closed>"});
        finish();
        EXPECT_TRUE(state.disabled);
        // The program still makes all three calls, with no jumps.
        EXPECT_EQ(jumps, (std::vector<int32_t>{0, 0, 0}));
    }
}

// "OK" in capitals is not accepted. The connection closes with no quit message.
TEST_F(DebuggerSessionThreads, HandshakeRefusedWithAnythingButOk) {
    auto peer = start(lines({12, 0}));
    send(peer, frame("tarvix:OK") + frame("break"));
    expect_bodies(peer, {"<closed>"});
    finish();
    EXPECT_TRUE(state.disabled);
}

// An unset or empty port opens no connection and disables the session. The level stays 0.
TEST_F(DebuggerSessionThreads, NoPortMeansNoConnection) {
    for (const char* port : {static_cast<const char*>(nullptr), ""}) {
        state = DebuggerState{};
        if (port == nullptr)
            unsetenv("VELKDEBUGPORT");
        else
            setenv("VELKDEBUGPORT", port, 1);
        debug_cells.line = 12;
        run_debugger_hook(state, variables->table(), nullptr);
        EXPECT_TRUE(state.disabled);
        EXPECT_EQ(state.connection, 0);
        EXPECT_EQ(debug_cells.level, 0);
    }
}

// The peer closes after two handshake frames; the program still makes all three calls.
TEST_F(DebuggerSessionThreads, PeerLeavingDuringTheHandshakeLetsTheProgramRunOn) {
    auto peer = start(lines({12, 13, 0}));
    send(peer, frame("tarvix:ok") + frame("line count:" + int32_bytes(50)));
    peer.close();
    finish();
    EXPECT_TRUE(state.disabled);
    EXPECT_EQ(jumps.size(), 3u);
}

TEST_F(DebuggerSessionThreads, PeerLeavingWhileStoppedLetsTheProgramRunOn) {
    auto peer = start(lines({12, 13, 0}));
    send(peer, handshake({}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
    peer.close();
    finish();
    EXPECT_TRUE(state.disabled);
    EXPECT_EQ(jumps.size(), 3u);
    EXPECT_TRUE(runtime_control.timer_pause.idle());
}

TEST_F(DebuggerSessionThreads, PeerLeavingWhileRunningLetsTheProgramRunOn) {
    auto calls = lines({12, 13, 14, 0});
    calls[1].before = [this] {
        while (!go.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto peer = start(calls);
    send(peer, handshake({14}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
    command(peer, "run");
    peer.close();
    go = true;
    finish();
    EXPECT_TRUE(state.disabled);
    // All four calls were made, including the one at breakpoint 14.
    EXPECT_EQ(jumps.size(), 4u);
}

TEST_F(DebuggerSessionThreads, ImpossibleFrameLengthEndsTheSession) {
    // A zero length, a negative length and one byte over the frame limit each end the session.
    for (const int32_t length : {0, -5, debugger_test::frame_limit_plus_one()}) {
        SCOPED_TRACE(length);
        state = DebuggerState{};
        jumps.clear();
        auto peer = start(lines({12, 13, 0}));
        send(peer, handshake({}, {}, "break"));
        expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
        send(peer, int32_bytes(length) + "run");
        expect_bodies(peer, {"quit:Communication error.", "<closed>"});
        finish();
        EXPECT_TRUE(state.disabled);
        EXPECT_EQ(jumps.size(), 3u);
        EXPECT_TRUE(runtime_control.timer_pause.idle());
    }
}

TEST_F(DebuggerSessionThreads, ImpossibleFrameLengthDuringTheHandshakeEndsTheSession) {
    auto peer = start(lines({12, 0}));
    // A negative length in the handshake ends the session the same way.
    send(peer, frame("tarvix:ok") + int32_bytes(-1));
    expect_bodies(peer, {"quit:Communication error.", "<closed>"});
    finish();
    EXPECT_TRUE(state.disabled);
}

TEST_F(DebuggerSessionThreads, ProgramAskedToEndWhileStoppedLeavesWithoutAWord) {
    set_event_checks_suppressed(true); // the stand-in module thread must not park
    auto calls = lines({12, 13});
    auto peer = start(calls);
    send(peer, handshake({}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
    // The end request comes while the program is stopped at 12.
    runtime_control.stop_requested = 1;
    finish();
    EXPECT_TRUE(state.disabled);
    EXPECT_TRUE(runtime_control.timer_pause.idle());
    // The program has finished its calls: anything it sent is already here.
    uint8_t byte;
    // A receive that would block shows that nothing was queued after the stop messages.
    EXPECT_EQ(platform::socket_receive(peer.handle(), &byte, 1).status,
              platform::TransferStatus::would_block)
        << "nothing more is sent";
}

TEST_F(DebuggerSessionThreads, DebuggerThatStopsReadingIsGivenUpWhileStopped) {
    // A thousand procedure levels with long labels make a call stack message of about 8 MB,
    // far more than the two sockets hold while the debugger does not read.
    const StringDesc* key = string_permanent_copy("P");
    const StringDesc* label = string_permanent_copy(std::string(8000, 'x'));
    std::vector<HookCall> calls = lines({12});
    // Sets the procedure with the 8000-byte label, then adds 999 more levels for the call stack to
    // list.
    calls.push_back({-2, 0, [&] {
                         debug_cells.proc_key = key;
                         debug_cells.proc_label = label;
                     }});
    for (int32_t level = 1; level < 1000; ++level)
        calls.push_back({-2, level});
    calls.push_back({20, 999});
    calls.push_back({0});
    auto peer = start(calls);
    send(peer, handshake({20}, {}, "run"));
    expect_bodies(peer, {line_message("breakpoint:", 20), "current sub:P"});
    // The peer sends the request and never reads the reply. The program gives up the session, and
    // all calls still run.
    command(peer, "call stack");
    finish();
    EXPECT_TRUE(state.disabled);
    EXPECT_EQ(jumps.size(), calls.size());
    EXPECT_TRUE(runtime_control.timer_pause.idle());
    // Cleared so later tests see no procedure.
    debug_cells.proc_key = debug_cells.proc_label = nullptr;
}

// "free" closes the connection with no quit message. The breakpoint on 13 no longer stops the
// program.
TEST_F(DebuggerSessionThreads, FreeLetsTheProgramRunOnWithoutDebugger) {
    auto peer = start(lines({12, 13, 0}));
    send(peer, handshake({13}, {}, "break"));
    expect_bodies(peer, {line_message("line number:", 12), "current sub:"});
    command(peer, "free");
    expect_bodies(peer, {"<closed>"});
    finish();
    EXPECT_TRUE(state.disabled);
    EXPECT_TRUE(runtime_control.timer_pause.idle());
}

} // namespace

// A debugger session in a test: the program on its own thread, the debugger a loopback peer.
#pragma once

#include "debugger/debugger_client.h"
#include "runtime/core/control.h"
#include "runtime/core/event_check.h"
#include "runtime/core/process_arguments.h"
#include "runtime/values/string_startup.h"
#include "tests/debugger/debugger_test_support.h"
#include "tests/debugger/tcp_test_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace debugger_test {

inline std::string frame(std::string_view body) {
    return int32_bytes(static_cast<int32_t>(body.size())) + std::string(body);
}

inline int32_t frame_limit_plus_one() {
    return frame_body_max_bytes + 1;
}

// One hook call of the program: what the module does first, the level it runs at, the line.
struct HookCall {
    int32_t line;
    int32_t level = 0;
    std::function<void()> before = nullptr;
};

class DebuggerSession : public tcp_test::TcpLayerTest {
  protected:
    void SetUp() override {
        TcpLayerTest::SetUp();
        string_storage_startup();
        variables = std::make_unique<ProgramVariables>();
        variables->percentage_value = 12.5f;
        variables->set_key_text("AB");
        runtime_control.window_created = 1;
        runtime_control.timer_pause.release();
        debug_cells.line = debug_cells.level = debug_cells.jump = 0;
        setenv("VELKDEBUGPORT", std::to_string(listener.port()).c_str(), 1);
        set_process_arguments(2, program_arguments);
        // Stands for the timer thread's side of the timer_pause handshake.
        timer_stand_in = std::thread([this] {
            while (!finished.load()) {
                runtime_control.timer_pause.answer();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void TearDown() override {
        if (program.joinable()) program.join();
        finished = true;
        timer_stand_in.join();
        unsetenv("VELKDEBUGPORT");
        set_process_arguments(0, nullptr);
        TcpLayerTest::TearDown(); // which resets the runtime's shared state
    }

    // Runs the calls on a thread standing for the module thread; jumps[i] is debug_cells.jump after
    // call i. Read the results only after finish().
    void run_program(std::vector<HookCall> calls) {
        program = std::thread([this, calls = std::move(calls)] {
            for (const HookCall& call : calls) {
                if (call.before) call.before();
                debug_cells.level = call.level;
                debug_cells.line = call.line;
                run_debugger_hook(state, variables->table(), nullptr);
                jumps.push_back(debug_cells.jump);
            }
        });
    }
    void finish() { program.join(); }

    // A step for the program thread: waits until the client has received `count` bytes that it
    // has not yet taken, so that commands sent while the program runs are there at its next
    // line (sent is not yet arrived).
    std::function<void()> wait_for_bytes(std::size_t count) {
        return [this, count] {
            EXPECT_TRUE(tcp_test::eventually([&] {
                state.receive_buffer += tcp_test::text_of(tcp_read_available(state.connection));
                return state.receive_buffer.size() >= count;
            }));
        };
    }

    // Starts the program, accepts its connection and checks its introduction.
    tcp_test::PeerSocket start(std::vector<HookCall> calls) {
        run_program(std::move(calls));
        tcp_test::PeerSocket peer = listener.accept();
        EXPECT_EQ(next_body(peer), "me:/opt/calc/pourcentage");
        return peer;
    }

    // The handshake of a debugger with a 100-line program, then the last command.
    static std::string handshake(std::vector<int32_t> breakpoints, std::vector<int32_t> skips,
                                 const std::string& last) {
        std::string frames = frame("tarvix:ok") + frame("line count:" + int32_bytes(100));
        frames +=
            frame("breakpoint count:" + int32_bytes(static_cast<int32_t>(breakpoints.size())));
        frames += frame("breakpoint list:" + lines_value(breakpoints));
        frames += frame("skip count:" + int32_bytes(static_cast<int32_t>(skips.size())));
        frames += frame("skip list:" + lines_value(skips));
        return frames + frame(last);
    }
    static std::string lines_value(const std::vector<int32_t>& lines) {
        std::string value;
        for (const int32_t line : lines)
            value += int32_bytes(line);
        return value;
    }

    static void send(tcp_test::PeerSocket& peer, const std::string& bytes) { peer.send_all(bytes); }
    static void command(tcp_test::PeerSocket& peer, const std::string& body) {
        peer.send_all(frame(body));
    }
    // The next frame's body; "<closed>" when the client closed the connection first.
    static std::string next_body(tcp_test::PeerSocket& peer) {
        const std::string length = peer.receive(4);
        if (length.size() < 4) return "<closed>";
        const int32_t count = *int32_at(length, 0);
        return peer.receive(static_cast<std::size_t>(count));
    }
    static void expect_bodies(tcp_test::PeerSocket& peer, const std::vector<std::string>& bodies) {
        for (const std::string& body : bodies)
            EXPECT_EQ(next_body(peer), body);
    }
    static std::string line_message(const char* word, int32_t line) {
        return std::string(word) + int32_bytes(line);
    }
    static std::vector<std::string> end_messages() {
        return {line_message("call stack size:", 0), "call stack:", "quit:Program ended.",
                "<closed>"};
    }

    // Argument 0 as the process received it; the introduction names it.
    char program_path[32] = "/opt/calc/pourcentage";
    char first_argument[8] = "-x";
    char* program_arguments[3] = {program_path, first_argument, nullptr};
    tcp_test::LoopbackListener listener;
    DebuggerState state;
    std::unique_ptr<ProgramVariables> variables;
    std::vector<int32_t> jumps;
    std::thread program;
    std::atomic<bool> go{false};

  private:
    std::atomic<bool> finished{false};
    std::thread timer_stand_in;
};

} // namespace debugger_test

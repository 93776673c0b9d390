// Cost of the debugger hook per statement: no debugger configured against no hook at all, and
// a connected client running without watch entries against a loopback debugger.
#include "debugger/debugger_client.h"
#include "debugger/debugger_wire.h"
#include "debugger/tcp_connection.h"
#include "platform/sockets.h"
#include "runtime/core/control.h"
#include "runtime/core/debug_cells.h"
#include "runtime/core/runtime_tables.h"
#include "runtime/values/string_startup.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The statement itself: a little arithmetic the compiler cannot drop.
inline void statement_body(int64_t& accumulator, int32_t line) {
    accumulator += line;
    benchmark::DoNotOptimize(accumulator);
}

inline int32_t line_of(int64_t step) {
    return static_cast<int32_t>(1 + (step & 63));
}

void statements_without_hook(benchmark::State& state) {
    int64_t accumulator = 0;
    int64_t step = 0;
    for (auto _ : state) {
        const int32_t line = line_of(step++);
        debug_cells.line = line;
        statement_body(accumulator, line);
    }
}

// What the statement frame adds: the hook call and the test of debug_cells.jump.
void statements_with_hook_no_debugger(benchmark::State& state) {
    debug_cells.client.store(nullptr);
    int64_t accumulator = 0;
    int64_t step = 0;
    for (auto _ : state) {
        const int32_t line = line_of(step++);
        debug_cells.line = line;
        debugger_hook(nullptr, nullptr);
        if (debug_cells.jump != 0) continue;
        statement_body(accumulator, line);
    }
}

// A debugger on loopback that answers the handshake with "run" and then reads and drops
// whatever the client sends until the benchmark ends.
class LoopbackDebugger {
  public:
    LoopbackDebugger()
        : listener_(platform::socket_listen(platform::loopback_address, 0).value()),
          thread_([this] { serve(); }) {}
    ~LoopbackDebugger() {
        done_ = true;
        thread_.join();
        platform::socket_close(listener_);
    }
    uint16_t port() const { return platform::socket_local_port(listener_); }

  private:
    void serve() {
        std::optional<platform::AcceptedSocket> peer;
        while (!done_ && !(peer = platform::socket_accept(listener_)))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!peer) return;
        const auto frame = [](const std::string& body) {
            return int32_bytes(static_cast<int32_t>(body.size())) + body;
        };
        const std::string handshake =
            frame("tarvix:ok") + frame("line count:" + int32_bytes(100)) + frame("run");
        platform::socket_send(peer->socket, reinterpret_cast<const uint8_t*>(handshake.data()),
                              handshake.size());
        uint8_t sink[4096];
        while (!done_) {
            if (platform::socket_receive(peer->socket, sink, sizeof sink).status !=
                platform::TransferStatus::done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        platform::socket_close(peer->socket);
    }

    platform::SocketHandle listener_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void statements_connected_running(benchmark::State& state) {
    static const bool runtime_ready = (create_runtime_tables(), string_storage_startup(), true);
    (void)runtime_ready;
    runtime_control.window_created = 1;
    LoopbackDebugger debugger;
    setenv("VELKDEBUGPORT", std::to_string(debugger.port()).c_str(), 1);
    DebuggerState client;
    debug_cells.line = 1;
    run_debugger_hook(client, nullptr, nullptr); // connects; "run" lets the program go
    if (client.connection == 0 || client.disabled) {
        state.SkipWithError("the client did not connect");
        return;
    }
    int64_t accumulator = 0;
    int64_t step = 1;
    for (auto _ : state) {
        const int32_t line = line_of(step++);
        debug_cells.line = line;
        run_debugger_hook(client, nullptr, nullptr);
        if (debug_cells.jump != 0) continue;
        statement_body(accumulator, line);
    }
    if (client.disabled) state.SkipWithError("the session ended during the run");
    // Google Benchmark runs this function more than once: the next run connects afresh.
    release_debugger_connection();
    close_special_handle(client.connection);
    unsetenv("VELKDEBUGPORT");
}

} // namespace

BENCHMARK(statements_without_hook);
BENCHMARK(statements_with_hook_no_debugger);
BENCHMARK(statements_connected_running);

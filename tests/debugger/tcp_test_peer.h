// Test helpers for the TCP layer: a raw loopback peer, bounded waits, a clean layer per test.
#pragma once

#include "debugger/tcp_connection.h"
#include "platform/sockets.h"
#include "runtime/core/control.h"
#include "runtime/core/runtime_tables.h"
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tcp_test {

// Waits are bounded so that a broken layer fails a test instead of hanging it; the bound is
// never asserted on.
inline constexpr auto patience = std::chrono::seconds(10);

template <typename Condition>
bool eventually(Condition condition) {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string text_of(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::span<const uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string client_address(uint16_t port, std::string_view host = "127.0.0.1") {
    return "TCP/IP:" + std::to_string(port) + ":" + std::string(host);
}
inline int32_t open_client_to(uint16_t port) {
    return tcp_open_client(client_address(port));
}
inline int32_t open_host_on_free_port() {
    return tcp_open_host("TCP/IP:0");
}

// One end of a connection driven by the test itself, through the platform sockets.
class PeerSocket {
  public:
    explicit PeerSocket(platform::SocketHandle socket) : socket_(socket) {}
    PeerSocket(PeerSocket&& other) noexcept : socket_(std::exchange(other.socket_, -1)) {}
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;
    ~PeerSocket() { close(); }

    platform::SocketHandle handle() const { return socket_; }

    void send_all(const std::string& text) {
        std::size_t offset = 0;
        ASSERT_TRUE(eventually([&] {
            const auto result = platform::socket_send(
                socket_, reinterpret_cast<const uint8_t*>(text.data()) + offset,
                text.size() - offset);
            if (result.status == platform::TransferStatus::done) offset += result.bytes;
            return offset == text.size();
        }));
    }

    // The next `count` bytes, or fewer when the layer's side closes or the wait gives up.
    std::string receive(std::size_t count) {
        std::string received;
        std::vector<uint8_t> chunk(65536);
        eventually([&] {
            for (;;) {
                const auto result = platform::socket_receive(
                    socket_, chunk.data(), std::min(chunk.size(), count - received.size()));
                if (result.status != platform::TransferStatus::done)
                    return result.status != platform::TransferStatus::would_block;
                received.append(reinterpret_cast<const char*>(chunk.data()), result.bytes);
                if (received.size() == count) return true;
            }
        });
        return received;
    }

    void close() {
        if (socket_ >= 0) platform::socket_close(socket_);
        socket_ = -1;
    }

  private:
    platform::SocketHandle socket_;
};

// A listening socket on 127.0.0.1 at a port the system picks.
class LoopbackListener {
  public:
    LoopbackListener()
        : socket_(platform::socket_listen(platform::loopback_address, 0).value()),
          port_(platform::socket_local_port(socket_)) {}
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener() { platform::socket_close(socket_); }

    uint16_t port() const { return port_; }
    platform::SocketHandle socket() const { return socket_; }

    // The connection the layer made to this listener.
    PeerSocket accept() {
        std::optional<platform::AcceptedSocket> accepted;
        EXPECT_TRUE(eventually([&] { return (accepted = platform::socket_accept(socket_)); }));
        return PeerSocket(accepted ? accepted->socket : -1);
    }

  private:
    platform::SocketHandle socket_;
    uint16_t port_;
};

// Every test starts with no error pending, no reservation and no open handle.
class TcpLayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static const bool tables_made = (create_runtime_tables(), true);
        (void)tables_made;
    }
    void SetUp() override { reset_runtime_for_tests(); }
    void TearDown() override {
        reset_runtime_for_tests();
        release_debugger_connection();
        close_all_handles();
    }
    static void clear_error() {
        runtime_control.pending_error = 0;
        runtime_control.event_pending = 0;
    }
    static int32_t pending_error() { return runtime_control.pending_error.load(); }

    // Everything the handle receives until `count` bytes have come or the wait gives up.
    static std::string read_until(int32_t handle, std::size_t count) {
        std::string received;
        eventually([&] {
            received += text_of(tcp_read_available(handle));
            return received.size() >= count;
        });
        return received;
    }
};

} // namespace tcp_test

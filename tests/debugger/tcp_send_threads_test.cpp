// Writing more than the socket can hold: waiting for a slow peer, giving up on a silent one.
#include "debugger/tcp_connection.h"

#include "tests/debugger/tcp_test_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using tcp_test::LoopbackListener;
using tcp_test::open_client_to;
using tcp_test::PeerSocket;
using tcp_test::TcpLayerTest;

using TcpSendThreads = TcpLayerTest;
using TcpSend = TcpLayerTest;

// Far more than the peer's receive buffer and the layer's send buffer hold together while the
// peer is not reading, so the socket has no room long before the write ends.
constexpr std::size_t more_than_the_sockets_hold = 8 * 1024 * 1024;

std::vector<uint8_t> patterned(std::size_t count) {
    std::vector<uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i ^ (i >> 13));
    return bytes;
}

TEST_F(TcpSendThreads, WriteWaitsForRoomWhileThePeerIsSlowToRead) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();
    const std::vector<uint8_t> sent = patterned(more_than_the_sockets_hold);

    std::string received;
    std::thread slow_reader([&] {
        // Starting late makes the layer find the socket full; the delay is not measured.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        received = peer.receive(sent.size());
    });
    tcp_write(handle, sent);
    const int32_t connected_after_write = connection_is_connected(handle);
    slow_reader.join();

    EXPECT_EQ(connected_after_write, -1);
    ASSERT_EQ(received.size(), sent.size());
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), received.begin(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpSend, PeerThatNeverReadsIsGivenUpAndTheConnectionCountsAsLost) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket silent_peer = listener.accept();

    tcp_write(handle, patterned(more_than_the_sockets_hold));
    EXPECT_EQ(connection_is_connected(handle), 0);
    EXPECT_EQ(pending_error(), 0);
}

} // namespace

// TCP layer against real loopback peers: opening, reading, writing, handles, closing, errors.
#include "debugger/tcp_connection.h"

#include "runtime/core/runtime_tables.h"
#include "runtime/core/shutdown.h"
#include "tests/debugger/tcp_test_peer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tcp_test::bytes_of;
using tcp_test::eventually;
using tcp_test::LoopbackListener;
using tcp_test::open_client_to;
using tcp_test::open_host_on_free_port;
using tcp_test::PeerSocket;
using tcp_test::TcpLayerTest;
using tcp_test::text_of;

// The error numbers that pending_error() is compared against in these tests.
constexpr int32_t illegal_function_call = 5;
constexpr int32_t overflow = 6;
constexpr int32_t bad_file_name_or_number = 52;
constexpr int32_t invalid_handle = 258;

using TcpAddress = TcpLayerTest;
using TcpClient = TcpLayerTest;
using TcpHost = TcpLayerTest;
using TcpHandles = TcpLayerTest;
using TcpErrors = TcpLayerTest;

// Byte i is (7i + i/251) mod 256. The i/251 term shifts each later stretch, so a block that is
// repeated or misplaced by 256 bytes does not compare equal. For example, i = 1 gives 7 and i =
// 251 gives (1757 + 1) mod 256 = 222.
std::string patterned(std::size_t count) {
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return text;
}

// The port of a "TCP/IP:port:address" text.
long port_of_address(const std::string& address) {
    return std::strtol(address.c_str() + std::string("TCP/IP:").size(), nullptr, 10);
}

// Whether an open with the debugger's scheme is taken; one that is taken is closed again.
bool debugger_scheme_accepted(const LoopbackListener& listener) {
    // A handle of 0 means the open was refused. A taken handle is closed at once, which also ends
    // any reservation it took, so the check leaves the layer as it found it.
    const int32_t handle =
        tcp_open_client("VELKIDE:" + std::to_string(listener.port()) + ":localhost");
    if (handle == 0) return false;
    close_special_handle(handle);
    return true;
}

TEST_F(TcpAddress, MalformedAddressesRaiseIllegalFunctionCall) {
    LoopbackListener listener;
    const std::string port = std::to_string(listener.port());
    const struct {
        std::string address;
        bool host;
    } cases[] = {
        {"TCP/IP:" + port, false},
        {"TCP/IP:" + port + ":127.0.0.1:", false},
        {"TCP/IP:" + port + ":1:2:3:4:5:6:7:8:9:10:11", false},
        {"TCP/IP", false},
        {"", false},
        {"HTTP:" + port + ":127.0.0.1", false},
        {" TCP/IP:" + port + ":127.0.0.1", false},
        {":" + port + ":127.0.0.1", false},
        {"TCP/IP:0:127.0.0.1", true},
        {"TCP/IP", true},
        {"UDP:0", true},
    };
    // A client address needs a scheme, a port and an address; a host address takes a scheme and a
    // port only. Every case here must return 0 and raise illegal function call. The error is
    // cleared first so that it comes from this case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        clear_error();
        EXPECT_EQ(c.host ? tcp_open_host(c.address) : tcp_open_client(c.address), 0);
        EXPECT_EQ(pending_error(), illegal_function_call);
    }
}

TEST_F(TcpAddress, SchemeInAnyCaseAndPortTextReadAsANumber) {
    // An even port, so that the halves on both sides of it round to it.
    std::vector<std::unique_ptr<LoopbackListener>> listeners;
    // Listeners are made until one has an even port. The odd-port listeners stay open in the
    // vector until the test ends.
    do {
        listeners.push_back(std::make_unique<LoopbackListener>());
    } while (listeners.back()->port() % 2 != 0);
    LoopbackListener& listener = *listeners.back();
    const unsigned port = listener.port();
    char hexadecimal[16];
    // A port of 4000, for example, gives "&HFA0".
    std::snprintf(hexadecimal, sizeof hexadecimal, "&H%X", port);

    // Take an even port p such as 4000. Then "4000.5" and "3999.5" both reach 4000, which is the
    // result of rounding halves to the even neighbour, and "4000.4" rounds down. Spaces around the
    // number and the scheme's letter case are also ignored.
    for (const std::string& address : {
             "tcp/Ip:" + std::to_string(port) + ":127.0.0.1",
             "TCP/IP:" + std::to_string(port) + ".5:127.0.0.1",
             "TCP/IP:" + std::to_string(port - 1) + ".5:127.0.0.1",
             "TCP/IP:" + std::to_string(port) + ".4:127.0.0.1",
             "TCP/IP: " + std::to_string(port) + " :127.0.0.1",
             "TCP/IP:" + std::string(hexadecimal) + ":127.0.0.1",
         }) {
        SCOPED_TRACE(address);
        const int32_t handle = tcp_open_client(address);
        // A successful open returns a negative handle. Accepting on this listener shows the
        // connection reached it.
        EXPECT_LT(handle, 0);
        PeerSocket peer = listener.accept();
        EXPECT_GE(peer.handle(), 0);
        close_special_handle(handle);
    }
    // None of the accepted forms left an error behind.
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpAddress, PortsOutOfRangeGiveNoConnectionAndNoError) {
    // 70000 is above 65535. 65535.5 rounds to 65536. -0.6 rounds to -1. 1e999 does not fit. Each
    // gives no client and no host, and raises nothing.
    for (const char* port : {"70000", "65535.5", "-1", "-0.6", "1e999"}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(tcp_open_client(std::string("TCP/IP:") + port + ":127.0.0.1"), 0);
        EXPECT_EQ(tcp_open_host(std::string("TCP/IP:") + port), 0);
    }
    // Text that is no number reads as port 0, which no client can connect to.
    EXPECT_EQ(tcp_open_client("TCP/IP:none:127.0.0.1"), 0);
    EXPECT_EQ(pending_error(), 0);

    // A prefixed port too long for 64 bits overflows in the conversion.
    EXPECT_EQ(tcp_open_client("TCP/IP:&HFFFFFFFFFFFFFFFFF:127.0.0.1"), 0);
    // Unlike the out-of-range ports above, this case leaves an error pending.
    EXPECT_EQ(pending_error(), overflow);
}

TEST_F(TcpAddress, DebuggerSchemeIsRefusedWhileAConnectionIsReserved) {
    LoopbackListener listener;
    EXPECT_TRUE(debugger_scheme_accepted(listener));

    // The first client opened in the test takes the debugger reservation. While it lasts, an open
    // with the debugger scheme returns 0 and raises illegal function call.
    const int32_t first = open_client_to(listener.port());
    ASSERT_LT(first, 0);
    EXPECT_FALSE(debugger_scheme_accepted(listener));
    EXPECT_EQ(pending_error(), illegal_function_call);
    clear_error();

    // Releasing ends the reservation without closing first, after which the debugger scheme is
    // taken again.
    release_debugger_connection();
    EXPECT_TRUE(debugger_scheme_accepted(listener));
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpClient, WritesWholeStringsAndReadsWhatHasArrived) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();

    // On a fresh connection, reading returns empty at once rather than waiting.
    // connection_is_connected gives -1 while the connection stands and 0 once it is lost.
    EXPECT_EQ(text_of(tcp_read_available(handle)), "");
    EXPECT_EQ(connection_is_connected(handle), -1);

    // Raw bytes, no length in front; a NUL byte is just a byte.
    const std::string message("hello\0peer", 10);
    tcp_write(handle, bytes_of(message));
    tcp_write(handle, bytes_of("!"));
    // The two writes reach the peer as one 11-byte stream, with nothing added between or in front
    // of them.
    EXPECT_EQ(peer.receive(11), message + "!");

    peer.send_all("from the peer");
    EXPECT_EQ(read_until(handle, 13), "from the peer");
    EXPECT_EQ(text_of(tcp_read_available(handle)), "");
    EXPECT_EQ(connection_is_connected(handle), -1);
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpClient, ReceiveBufferGrowsToHoldEverythingWaiting) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();

    // Around the first buffer's 1024 bytes, and far beyond it.
    for (const std::size_t count : {1023u, 1024u, 1025u, 2048u, 300000u}) {
        SCOPED_TRACE(count);
        const std::string sent = patterned(count);
        peer.send_all(sent);
        // read_until must gather exactly count bytes, including the 300000-byte round that is far
        // past the first buffer.
        EXPECT_EQ(read_until(handle, count), sent);
        EXPECT_EQ(connection_is_connected(handle), -1); // a full buffer is not a closed peer
    }
}

TEST_F(TcpClient, ExactReadTakesBytesOnlyWhenEnoughHaveArrived) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();

    std::string target = "---";
    auto read_target = [&] {
        // tcp_read_exact fills all of target or none of it, and tcp_short_read reports which
        // happened.
        tcp_read_exact(handle, {reinterpret_cast<uint8_t*>(target.data()), target.size()});
    };
    read_target();
    EXPECT_EQ(target, "---");
    EXPECT_TRUE(tcp_short_read(handle));

    peer.send_all("abcdefgh");
    // The bytes may arrive in pieces, so the read is retried until one attempt finds three bytes.
    ASSERT_TRUE(eventually([&] {
        read_target();
        return !tcp_short_read(handle);
    }));
    EXPECT_EQ(target, "abc");
    ASSERT_TRUE(eventually([&] {
        read_target();
        return !tcp_short_read(handle);
    }));
    EXPECT_EQ(target, "def");

    // Two bytes are fewer than three, so target keeps "def" and the bytes wait in the socket.
    read_target(); // only "gh" is left
    EXPECT_EQ(target, "def");
    EXPECT_TRUE(tcp_short_read(handle));
    EXPECT_EQ(text_of(tcp_read_available(handle)), "gh");
    // The short-read flag describes the last read only, and a read_available clears it.
    EXPECT_FALSE(tcp_short_read(handle));
}

TEST_F(TcpClient, ABoundedReadLeavesTheRestInTheSocket) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();

    peer.send_all("abcdefgh");
    std::string received;
    // Each call takes at most 3 bytes, so the 8 bytes come in at least three calls, such as 3, 3
    // and 2. The rest stays in the socket between calls.
    ASSERT_TRUE(eventually([&] {
        const std::string part = text_of(tcp_read_at_most(handle, 3));
        EXPECT_LE(part.size(), 3u);
        received += part;
        return received.size() == 8;
    }));
    EXPECT_EQ(received, "abcdefgh");
}

TEST_F(TcpClient, AfterThePeerClosesBufferedBytesAreReadOnceAndTheConnectionIsLost) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();

    peer.send_all("last words");
    peer.close();
    std::string received;
    // The buffered bytes and the closing may show up over several polls. Bytes are collected until
    // the connection reads as lost, and none of them may be dropped along the way.
    ASSERT_TRUE(eventually([&] {
        received += text_of(tcp_read_available(handle));
        return connection_is_connected(handle) == 0;
    }));
    EXPECT_EQ(received, "last words");
    EXPECT_EQ(text_of(tcp_read_available(handle)), "");
    EXPECT_EQ(connection_is_connected(handle), 0);

    // Writing to a closed peer must neither raise an error nor end the process with a signal.
    tcp_write(handle, bytes_of("anyone there?"));
    tcp_write(handle, bytes_of("anyone there?"));
    EXPECT_EQ(connection_is_connected(handle), 0);
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpClient, LocalhostInAnyCaseIsLoopbackAndTheNameIsKeptInTheAddress) {
    LoopbackListener listener;
    const std::string port = std::to_string(listener.port());
    for (const char* name : {"localhost", "LocalHost", "LOCALHOST", "127.0.0.1"}) {
        SCOPED_TRACE(name);
        const int32_t handle = tcp_open_client(tcp_test::client_address(listener.port(), name));
        ASSERT_LT(handle, 0);
        PeerSocket peer = listener.accept();
        tcp_write(handle, bytes_of("ping"));
        EXPECT_EQ(peer.receive(4), "ping");
        // The address reports the name as it was given, such as "TCP/IP:4000:LocalHost", not the
        // address it resolved to.
        EXPECT_EQ(tcp_connection_address(handle), "TCP/IP:" + port + ":" + name);
        close_special_handle(handle);
    }
}

// A name that does not resolve must not silently reach a local service.
TEST_F(TcpClient, ANameThatDoesNotResolveGivesNoConnectionAndNoError) {
    LoopbackListener listener;
    // The .invalid top-level domain never resolves. An empty name and a name with a space do not
    // resolve either.
    for (const char* name : {"debugger.invalid", "", "local host"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tcp_open_client(tcp_test::client_address(listener.port(), name)), 0);
        EXPECT_EQ(pending_error(), 0);
    }
    // No connection is waiting on the listener, so no failed lookup fell back to loopback.
    EXPECT_FALSE(platform::socket_accept(listener.socket()).has_value())
        << "nothing reached the local listener";
}

TEST_F(TcpClient, OtherNamesAreLookedUp) {
    char own_name[256] = {};
    // own_name starts zeroed and gethostname is given one byte less than its size, so a truncated
    // name still ends in NUL.
    ASSERT_EQ(gethostname(own_name, sizeof own_name - 1), 0);
    if (!platform::resolve_ipv4(own_name)) GTEST_SKIP() << own_name << " has no IPv4 address";
    // A host on every local address, so whichever address the name has reaches it.
    const int32_t host = tcp_open_host("TCP/IP:0");
    ASSERT_LT(host, 0);
    const std::string host_text = tcp_connection_address(host);
    const long port = port_of_address(host_text);
    const int32_t client = tcp_open_client("TCP/IP:" + std::to_string(port) + ":" + own_name);
    ASSERT_LT(client, 0) << own_name;
    int32_t accepted = 0;
    EXPECT_TRUE(eventually([&] { return (accepted = accept_host_connection(host)) != 0; }));
    // As with localhost, the client's address keeps the name that was used, not the resolved
    // address.
    EXPECT_EQ(tcp_connection_address(client), "TCP/IP:" + std::to_string(port) + ":" + own_name);
}

TEST_F(TcpClient, NoPeerListeningGivesNoConnectionAndNoError) {
    uint16_t closed_port;
    {
        LoopbackListener gone;
        closed_port = gone.port();
    }
    // The listener was destroyed at the end of the block above, so nothing answers on its port.
    // The connect fails without raising an error.
    EXPECT_EQ(open_client_to(closed_port), 0);
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpHost, AcceptsConnectionsAndNamesBothEndsInItsAddresses) {
    const int32_t host = open_host_on_free_port();
    ASSERT_LT(host, 0);
    const std::string host_address = tcp_connection_address(host);
    const long port = port_of_address(host_address);
    ASSERT_GT(port, 0);
    EXPECT_EQ(host_address, "TCP/IP:" + std::to_string(port) + ":127.0.0.1");
    EXPECT_EQ(connection_is_connected(host), -1);
    // Accept returns at once with 0 when no connection is waiting.
    EXPECT_EQ(accept_host_connection(host), 0); // nobody is waiting

    PeerSocket peer(
        platform::socket_connect(platform::loopback_address, static_cast<uint16_t>(port)).value());
    int32_t accepted = 0;
    ASSERT_TRUE(eventually([&] { return (accepted = accept_host_connection(host)) != 0; }));
    EXPECT_LT(accepted, 0);
    EXPECT_NE(accepted, host);
    // The accepted connection's address names the other end, that is, the port the peer connected
    // from.
    EXPECT_EQ(tcp_connection_address(accepted),
              "TCP/IP:" + std::to_string(platform::socket_local_port(peer.handle())) +
                  ":127.0.0.1");

    peer.send_all("to the host");
    EXPECT_EQ(read_until(accepted, 11), "to the host");
    tcp_write(accepted, bytes_of("from the host"));
    EXPECT_EQ(peer.receive(13), "from the host");

    // An accepted connection never becomes the reserved debugger connection.
    LoopbackListener listener;
    EXPECT_TRUE(debugger_scheme_accepted(listener));
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpHost, PortAlreadyListenedOnGivesNoHost) {
    LoopbackListener taken;
    // Binding a port another socket already listens on fails quietly.
    EXPECT_EQ(tcp_open_host("TCP/IP:" + std::to_string(taken.port())), 0);
    EXPECT_EQ(pending_error(), 0);
}

// Handle numbers are only predictable in a layer that has never handed one out, so this runs in
// a child process with tables of its own.
TEST_F(TcpHandles, FirstHandleIsMinusTwoAndClosedHandlesAreReused) {
    LoopbackListener listener;
    // The child makes fresh tables, so numbering starts as in a layer that has never handed out a
    // handle. A failed check adds its text to faults, which goes to stderr. EXPECT_EXIT needs both
    // an empty stderr and exit code 0, so any failure shows its text.
    auto run = [&] {
        create_runtime_tables();
        std::string faults;
        auto expect = [&](bool holds, const char* what) {
            if (!holds) faults += std::string(what) + "; ";
        };
        const int32_t first = open_client_to(listener.port());
        expect(first == -2, "the first handle is -2");
        close_special_handle(first);
        const int32_t again = open_client_to(listener.port());
        expect(again == -2, "a closed handle is handed out again");
        const int32_t second = open_client_to(listener.port());
        // Clients and hosts share one numbering sequence, so the host takes -4 after the client's
        // -3.
        const int32_t host = open_host_on_free_port();
        expect(second == -3 && host == -4, "later handles count down");
        close_special_handle(second);
        // Freed handles come back in reverse order of freeing: -3 was freed last, so it is handed
        // out before any new number.
        expect(open_host_on_free_port() == -3, "the last freed handle comes back first");
        std::fputs(faults.c_str(), stderr);
        // _Exit: the tables of the parent, replaced above, are not a leak worth reporting.
        std::_Exit(faults.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "^$");
}

TEST_F(TcpHandles, ClosingAllSparesTheReservedConnectionUntilItIsReleased) {
    LoopbackListener listener;
    // Opened first, this connection holds the debugger reservation.
    const int32_t reserved = open_client_to(listener.port());
    PeerSocket reserved_peer = listener.accept();
    const int32_t other = open_client_to(listener.port());
    PeerSocket other_peer = listener.accept();
    const int32_t host = open_host_on_free_port();
    ASSERT_TRUE(reserved < 0 && other < 0 && host < 0);

    close_all_handles();
    // An empty receive on the peer means the layer closed the other client.
    EXPECT_EQ(other_peer.receive(1), ""); // closed from the layer's side
    EXPECT_EQ(tcp_connection_address(host), "");
    // The host's handle names nothing after the close-all, so asking for its address raises bad
    // file name or number.
    EXPECT_EQ(pending_error(), bad_file_name_or_number);
    clear_error();

    tcp_write(reserved, bytes_of("still here"));
    EXPECT_EQ(reserved_peer.receive(10), "still here");
    EXPECT_EQ(connection_is_connected(reserved), -1);

    release_debugger_connection();
    // Once it is released, the former reserved connection closes like any other. Querying it
    // afterwards raises the same error as a closed handle.
    close_all_handles();
    EXPECT_EQ(reserved_peer.receive(1), "");
    EXPECT_EQ(connection_is_connected(reserved), 0);
    EXPECT_EQ(pending_error(), bad_file_name_or_number);
}

// The shutdown's close is seen from outside only while another process still holds the
// sockets: a plain exit would not end the connections then, a close (which shuts them down) does.
[[noreturn]] void shut_down_while_a_child_holds_the_sockets(uint16_t port) {
    open_client_to(port); // the first connection is the debugger's
    open_client_to(port);
    if (fork() == 0) {
        // Holds only the sockets: the test's pipes must see this process's parent end.
        for (int fd = 3; fd < 1024; ++fd) {
            struct stat status;
            if (fstat(fd, &status) == 0 && !S_ISSOCK(status.st_mode)) close(fd);
        }
        // Sleeping for the whole patience period keeps the child holding the sockets while the
        // test checks them.
        sleep(static_cast<unsigned>(tcp_test::patience.count()));
        _exit(0);
    }
    runtime_control.thread_exit_bits = thread_exit_module_parked | thread_exit_timer_ended;
    // The function is marked noreturn and has no exit of its own, so run_shutdown must end the
    // process. The test requires exit code 0.
    run_shutdown();
}

TEST_F(TcpHandles, ShutdownClosesEveryHandleButTheDebuggerConnection) {
    LoopbackListener listener;
    EXPECT_EXIT(shut_down_while_a_child_holds_the_sockets(listener.port()),
                ::testing::ExitedWithCode(0), "");
    // Both connections were queued on the listener before the shutdown, so they can still be
    // accepted after the process has exited.
    PeerSocket debugger_peer = listener.accept();
    PeerSocket program_peer = listener.accept();
    uint8_t byte;
    const auto status_of = [&](const PeerSocket& peer) {
        return platform::socket_receive(peer.handle(), &byte, 1).status;
    };
    EXPECT_TRUE(eventually([&] {
        // Only an explicit close by the shutdown can end this connection, because the child still
        // holds the socket.
        return status_of(program_peer) == platform::TransferStatus::closed;
    })) << "closed by the shutdown";
    EXPECT_EQ(status_of(debugger_peer), platform::TransferStatus::would_block)
        << "still open in the process that holds it";
}

TEST_F(TcpHandles, ClosingTheReservedConnectionEndsTheReservation) {
    LoopbackListener listener;
    const int32_t reserved = open_client_to(listener.port());
    ASSERT_LT(reserved, 0);
    // Closing the reserved handle ends the reservation, so the debugger scheme is accepted again.
    close_special_handle(reserved);
    EXPECT_TRUE(debugger_scheme_accepted(listener));

    // The next client takes the reservation (and may get the same row) and is spared again.
    const int32_t next = open_client_to(listener.port());
    const int32_t unreserved = open_client_to(listener.port());
    ASSERT_TRUE(next < 0 && unreserved < 0);
    // next took the reservation, so it survives with no error. unreserved is closed, and querying
    // it raises bad file name or number.
    close_all_handles();
    EXPECT_EQ(connection_is_connected(next), -1);
    EXPECT_EQ(pending_error(), 0);
    EXPECT_EQ(connection_is_connected(unreserved), 0);
    EXPECT_EQ(pending_error(), bad_file_name_or_number);
}

TEST_F(TcpErrors, HandlesOfTheWrongKindRaiseEachOperationsError) {
    LoopbackListener listener;
    const int32_t stream = open_client_to(listener.port());
    const int32_t host = open_host_on_free_port();
    const int32_t closed = open_host_on_free_port();
    ASSERT_TRUE(stream < 0 && host < 0 && closed < 0);
    close_special_handle(closed);

    uint8_t target[4] = {1, 2, 3, 4};
    const struct {
        const char* operation;
        std::function<void(int32_t)> call;
        bool hosts_allowed;
        bool streams_allowed;
        int32_t error;
    } operations[] = {
        {"write", [](int32_t h) { tcp_write(h, bytes_of("x")); }, false, true,
         bad_file_name_or_number},
        {"read available", [](int32_t h) { EXPECT_TRUE(tcp_read_available(h).empty()); }, false,
         true, bad_file_name_or_number},
        {"read exact", [&](int32_t h) { tcp_read_exact(h, target); }, false, true,
         bad_file_name_or_number},
        {"connected", [](int32_t h) { EXPECT_EQ(connection_is_connected(h), 0); }, true, true,
         bad_file_name_or_number},
        {"address", [](int32_t h) { EXPECT_EQ(tcp_connection_address(h), ""); }, true, true,
         bad_file_name_or_number},
        {"accept", [](int32_t h) { EXPECT_EQ(accept_host_connection(h), 0); }, true, false,
         invalid_handle},
    };
    const struct {
        const char* name;
        int32_t handle;
        bool is_host;
        bool is_stream;
    } handles[] = {
        {"zero", 0, false, false},        {"positive", 3, false, false},
        {"minus one", -1, false, false},  {"never opened", -1000, false, false},
        {"closed", closed, false, false}, {"host", host, true, false},
        {"stream", stream, false, true},
    };
    for (const auto& operation : operations) {
        for (const auto& handle : handles) {
            // Combinations that are legitimate are skipped, such as asking whether a host or a
            // stream is connected. Every other pair of operation and handle must raise that
            // operation's own error. Numbers 0, 3, -1 and -1000 and the closed host name nothing
            // open.
            const bool allowed = (handle.is_host && operation.hosts_allowed) ||
                                 (handle.is_stream && operation.streams_allowed);
            if (allowed) continue;
            SCOPED_TRACE(std::string(operation.operation) + " on " + handle.name);
            clear_error();
            operation.call(handle.handle);
            EXPECT_EQ(pending_error(), operation.error);
        }
    }
    // The failed exact reads left target untouched.
    EXPECT_EQ(target[0], 1);

    // Closing a handle that names nothing open is not an error.
    clear_error();
    // These are the same handles that raised errors above, yet closing them raises nothing.
    for (const int32_t handle : {0, 3, -1, -1000, closed})
        close_special_handle(handle);
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(TcpErrors, NothingHappensWhileAnErrorIsPending) {
    LoopbackListener listener;
    const int32_t handle = open_client_to(listener.port());
    ASSERT_LT(handle, 0);
    PeerSocket peer = listener.accept();
    peer.send_all("xy");
    uint8_t first[1] = {};
    // One byte is read first so that exactly "y" remains when the error is set.
    ASSERT_TRUE(eventually([&] {
        tcp_read_exact(handle, first);
        return !tcp_short_read(handle);
    }));
    // Only "y" is left in the stream when the error arrives.

    runtime_control.pending_error = illegal_function_call;
    EXPECT_EQ(open_client_to(listener.port()), 0);
    EXPECT_EQ(open_host_on_free_port(), 0);
    EXPECT_TRUE(tcp_read_available(handle).empty());
    EXPECT_EQ(connection_is_connected(handle), 0);
    EXPECT_EQ(tcp_connection_address(handle), "");
    close_special_handle(handle);
    close_all_handles();
    // While the error is pending, every other call returns 0 or empty and acts on nothing.
    release_debugger_connection(); // the one operation that still acts
    EXPECT_EQ(pending_error(), illegal_function_call);

    clear_error();
    // The pending error stopped the close calls from closing the handle: the "y" is still there
    // and the connection still stands.
    EXPECT_EQ(read_until(handle, 1), "y");
    EXPECT_EQ(connection_is_connected(handle), -1);
    // The release did act, because handle was the reserved first client and the debugger scheme is
    // accepted again.
    EXPECT_TRUE(debugger_scheme_accepted(listener));
}

} // namespace

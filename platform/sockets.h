// IPv4 TCP sockets over POSIX: connect, listen, accept, non-blocking send and receive, close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// A socket's file descriptor, widened to the 64 bits the connection records keep.
using SocketHandle = int64_t;

// First byte = first number of the dotted form.
struct Ipv4Address {
    uint8_t bytes[4];
};
inline constexpr Ipv4Address loopback_address{{127, 0, 0, 1}};

// The IPv4 address a host name stands for: a numeric address as it is, "localhost" in any case
// as the loopback address without a look-up, any other name as the system's resolver gives it
// (IPv4 answers only, the first one). Nothing when the name does not resolve.
std::optional<Ipv4Address> resolve_ipv4(const char* name);

// Connects in blocking mode, then switches the socket to non-blocking; nothing on any failure.
std::optional<SocketHandle> socket_connect(Ipv4Address address, uint16_t port);

inline constexpr Ipv4Address any_local_address{{0, 0, 0, 0}};
// A non-blocking socket bound to the local address (any_local_address: all of them) on the port
// (0: a free port chosen by the system) and listening with the system's maximum backlog;
// nothing when bind or listen fails.
std::optional<SocketHandle> socket_listen(Ipv4Address local_address, uint16_t port);

// The local port the socket is bound to.
uint16_t socket_local_port(SocketHandle socket);

struct AcceptedSocket {
    SocketHandle socket; // already non-blocking
    Ipv4Address peer_address;
    uint16_t peer_port;
};
// The next pending connection of a listening socket; nothing when none is waiting.
std::optional<AcceptedSocket> socket_accept(SocketHandle listener);

enum class TransferStatus {
    done,        // `bytes` were moved (at least 1 for a receive)
    would_block, // a non-blocking socket had nothing to give or no room to take
    closed,      // receive only: the peer closed its side
    failed,
};
struct TransferResult {
    TransferStatus status;
    std::size_t bytes;
};

// One send call; never raises SIGPIPE on a connection the peer has closed.
TransferResult socket_send(SocketHandle socket, const uint8_t* bytes, std::size_t count);
// One receive call into `capacity` bytes.
TransferResult socket_receive(SocketHandle socket, uint8_t* into, std::size_t capacity);

// Waits until a send could take bytes, up to timeout_ms; false on time-out or error.
bool socket_wait_writable(SocketHandle socket, int timeout_ms);

// Shuts down both directions and closes the descriptor.
void socket_close(SocketHandle socket);

} // namespace platform

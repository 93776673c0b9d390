// IPv4 TCP sockets over POSIX: the only file of the program that includes the socket headers.
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The handle only ever holds a descriptor that came from an int, so narrowing it back loses
// nothing.
int descriptor(SocketHandle socket) {
    return static_cast<int>(socket);
}

// Reads the status flags first so that O_NONBLOCK is added to them rather than replacing them;
// false when either fcntl call fails.
bool make_non_blocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The port goes into network byte order through htons, while the four address bytes are copied as
// they stand, since Ipv4Address already keeps them first byte first.
sockaddr_in ipv4_socket_address(Ipv4Address address, uint16_t port) {
    sockaddr_in socket_address{};
    socket_address.sin_family = AF_INET;
    socket_address.sin_port = htons(port);
    std::memcpy(&socket_address.sin_addr, address.bytes, sizeof address.bytes);
    return socket_address;
}

// SOCK_CLOEXEC keeps the descriptor from passing to any program the process goes on to execute.
int new_tcp_socket() {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

// Polls with no time-out, restarting after signals, until the socket becomes writable; SO_ERROR
// then says whether the background connect succeeded (0) or failed.
bool finish_interrupted_connect(int fd) {
    pollfd watched{fd, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, -1);
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof error;
    return ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// POSIX allows the two codes to differ, so both are compared.
bool is_would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// The first IPv4 stream address getaddrinfo gives for `name`.
std::optional<Ipv4Address> first_ipv4_of(const char* name) {
    // The hints restrict the answers to IPv4 stream addresses, so the first result's ai_addr can
    // be read as a sockaddr_in.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return std::nullopt;
    std::optional<Ipv4Address> address;
    if (found != nullptr) {
        const auto* socket_address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        address.emplace();
        std::memcpy(address->bytes, &socket_address->sin_addr, sizeof address->bytes);
    }
    freeaddrinfo(found);
    return address;
}

} // namespace

std::optional<Ipv4Address> resolve_ipv4(const char* name) {
    // The check ignores case, so "LOCALHOST" also skips the look-up.
    if (strcasecmp(name, "localhost") == 0) return loopback_address;
    // An empty name would make the resolver answer with this machine's own addresses.
    if (name[0] == '\0') return std::nullopt;
    return first_ipv4_of(name);
}

std::optional<SocketHandle> socket_connect(Ipv4Address address, uint16_t port) {
    const int fd = new_tcp_socket();
    if (fd < 0) return std::nullopt;
    const sockaddr_in peer = ipv4_socket_address(address, port);
    // errno is read only when connect failed, so a stale value cannot turn a success into a wait.
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    // A connect interrupted by a signal carries on in the background: wait for its outcome.
    if (!connected && errno == EINTR) connected = finish_interrupted_connect(fd);
    // The socket stays blocking until the connection is made; on any failure the descriptor is
    // closed so none is left open.
    if (!connected || !make_non_blocking(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

std::optional<SocketHandle> socket_listen(Ipv4Address local_address, uint16_t port) {
    const int fd = new_tcp_socket();
    if (fd < 0) return std::nullopt;
    const sockaddr_in local = ipv4_socket_address(local_address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || !make_non_blocking(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

// Returns 0 when getsockname fails.
uint16_t socket_local_port(SocketHandle socket) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(descriptor(socket), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

// accept4 makes the new socket non-blocking and close-on-exec in the same call; with no pending
// connection the non-blocking listener fails with EAGAIN, which, like any other error, gives
// nothing.
std::optional<AcceptedSocket> socket_accept(SocketHandle listener) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd;
    do {
        fd = ::accept4(descriptor(listener), reinterpret_cast<sockaddr*>(&peer), &length,
                       SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    AcceptedSocket accepted{};
    accepted.socket = fd;
    // The peer address is copied in network order, matching Ipv4Address.
    std::memcpy(accepted.peer_address.bytes, &peer.sin_addr, sizeof accepted.peer_address.bytes);
    accepted.peer_port = ntohs(peer.sin_port);
    return accepted;
}

// A partial send is still done, with the count actually taken, so the caller must send the rest
// itself; with MSG_NOSIGNAL a closed peer gives EPIPE, reported as failed.
TransferResult socket_send(SocketHandle socket, const uint8_t* bytes, std::size_t count) {
    ssize_t sent;
    do {
        sent = ::send(descriptor(socket), bytes, count, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0) return {TransferStatus::done, static_cast<std::size_t>(sent)};
    return {is_would_block(errno) ? TransferStatus::would_block : TransferStatus::failed, 0};
}

// `capacity` must not be 0: a zero-byte recv also returns 0 and would be reported as closed.
TransferResult socket_receive(SocketHandle socket, uint8_t* into, std::size_t capacity) {
    ssize_t received;
    do {
        received = ::recv(descriptor(socket), into, capacity, 0);
    } while (received < 0 && errno == EINTR);
    if (received > 0) return {TransferStatus::done, static_cast<std::size_t>(received)};
    if (received == 0) return {TransferStatus::closed, 0};
    return {is_would_block(errno) ? TransferStatus::would_block : TransferStatus::failed, 0};
}

// Each restart after a signal waits the whole timeout_ms again; an error or hang-up reported
// without POLLOUT gives false.
bool socket_wait_writable(SocketHandle socket, int timeout_ms) {
    pollfd watched{descriptor(socket), POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (watched.revents & POLLOUT) != 0;
}

// shutdown ends the connection for the peer even if another descriptor still refers to the socket;
// close then frees this descriptor.
void socket_close(SocketHandle socket) {
    ::shutdown(descriptor(socket), SHUT_RDWR);
    ::close(descriptor(socket));
}

} // namespace platform

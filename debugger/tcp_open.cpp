// Opening TCP handles: address texts, client connections, listening hosts and accepted peers.
#include "debugger/tcp_connection.h"

#include "debugger/detail/tcp_records.h"
#include "platform/sockets.h"
#include "runtime/core/errors.h"
#include "runtime/values/text_to_number.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int32_t highest_port = 65535;

// Compares a scheme part against an upper-case name, folding only ASCII a to z in the part, so
// "tcp/ip" and "Tcp/Ip" both match "TCP/IP"; a length mismatch fails before any character is
// compared.
bool scheme_is(std::string_view part, std::string_view upper_case_scheme) {
    if (part.size() != upper_case_scheme.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != upper_case_scheme[i]) return false;
    }
    return true;
}

// Rounds to the nearest integer, halves to even (the default rounding mode).
std::optional<uint16_t> port_in_range(long double port) {
    // nearbyint follows the current rounding mode: in the default mode 80.5 gives 80, 81.5 gives
    // 82, and 65535.5 gives 65536, which the range test then refuses. A NaN fails the negated
    // comparison and is refused too, while -0.4 rounds to zero and passes as port 0.
    const long double rounded = std::nearbyint(port);
    if (!(rounded >= 0 && rounded <= highest_port)) return std::nullopt;
    return static_cast<uint16_t>(rounded);
}

// Every new socket record starts connected; a failed send or receive marks it otherwise later. The
// caller hands the record to register_stream or register_host, which own it from then on.
SocketRecord* new_socket_record(platform::SocketHandle socket, int32_t port) {
    auto* record = new SocketRecord{};
    record->socket = socket;
    record->port = port;
    record->connected = connected_yes;
    return record;
}

// The copy belongs to the caller and is freed with delete[]: by connect_client when no socket was
// made, or by close_socket_record once it is a record's host_name.
char* copy_as_c_text(std::string_view text) {
    auto* copy = new char[text.size() + 1];
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// The parts of "scheme:port[:host]", split at every colon; empty parts count as parts.
struct AddressParts {
    int32_t part_count;
    std::string_view port_text;
    std::string_view host_name; // empty unless there are three parts or more
};

// Nothing when the text is malformed: fewer than two parts or an unknown scheme.
std::optional<AddressParts> split_address(std::string_view address) {
    AddressParts parts{};
    std::string_view scheme;
    std::size_t start = 0;
    // Each pass takes the text up to the next colon; substr clamps the npos length, so the last
    // pass takes the rest. "TCP/IP:80:a:b" counts four parts, keeps "a" as the host and drops "b",
    // and open_tcp_handle then refuses it by its part count.
    for (;;) {
        const std::size_t colon = address.find(':', start);
        const std::string_view part = address.substr(start, colon - start);
        ++parts.part_count;
        if (parts.part_count == 1) scheme = part;
        if (parts.part_count == 2) parts.port_text = part;
        if (parts.part_count == 3) parts.host_name = part;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.part_count < 2) return std::nullopt;
    // "VELKIDE" is known only until a debugger connection is reserved; after that only "TCP/IP"
    // is.
    const bool scheme_known = scheme_is(scheme, "TCP/IP") ||
                              (!debugger_connection_reserved() && scheme_is(scheme, "VELKIDE"));
    if (!scheme_known) return std::nullopt;
    return parts;
}

int32_t connect_client(long double port, std::string_view host_name) {
    const std::optional<uint16_t> port_number = port_in_range(port);
    if (!port_number) return 0;
    // The name is copied to NUL-terminated text for resolve_ipv4; on success the socket record
    // keeps this copy as its host_name, which the address text of a client reports.
    char* name = copy_as_c_text(host_name);
    const std::optional<platform::Ipv4Address> address = platform::resolve_ipv4(name);
    const std::optional<platform::SocketHandle> socket =
        address ? platform::socket_connect(*address, *port_number) : std::nullopt;
    if (!socket) {
        delete[] name;
        return 0;
    }
    SocketRecord* record = new_socket_record(*socket, *port_number);
    record->host_name = name;
    // When a table has no row, registering closes the socket record itself and gives 0, so nothing
    // is left to free here.
    return register_stream(record, ConnectionKind::client, *port_number);
}

int32_t listen_host(long double port) {
    const std::optional<uint16_t> port_number = port_in_range(port);
    if (!port_number) return 0;
    const std::optional<platform::SocketHandle> socket =
        platform::socket_listen(platform::any_local_address, *port_number);
    if (!socket) return 0;
    // With port 0 the system picks the port: record the one actually listened on.
    const int32_t listening_port = platform::socket_local_port(*socket);
    // The socket record keeps port 0 while the connection carries the port actually listened on,
    // which the address text of a host reports.
    return register_host(new_socket_record(*socket, 0), listening_port);
}

enum class OpenKind { client, host };

int32_t open_tcp_handle(std::string_view address, OpenKind kind) {
    // The order of tests matters: a bad scheme or fewer than two parts is the malformed-text error
    // before the port is converted; the port is converted next, and only then is the part count
    // checked.
    if (tcp_error_pending()) return 0;
    const std::optional<AddressParts> parts = split_address(address);
    if (!parts) {
        raise_error(error_number::illegal_function_call);
        return 0;
    }
    const long double port = text_view_to_number(parts->port_text);
    if (tcp_error_pending()) return 0; // a prefixed port literal beyond 64 bits
    // A client needs exactly "scheme:port:host" and a host exactly "scheme:port", so "TCP/IP:80"
    // opened as a client is malformed; an empty host still counts as a part, so "TCP/IP:80:" opens
    // a client with an empty name.
    if (parts->part_count != (kind == OpenKind::client ? 3 : 2)) {
        raise_error(error_number::illegal_function_call);
        return 0;
    }
    return kind == OpenKind::client ? connect_client(port, parts->host_name) : listen_host(port);
}

} // namespace

int32_t tcp_open_client(std::string_view address) {
    return open_tcp_handle(address, OpenKind::client);
}

int32_t tcp_open_host(std::string_view address) {
    return open_tcp_handle(address, OpenKind::host);
}

int32_t accept_host_connection(int32_t handle) {
    if (tcp_error_pending()) return 0;
    const SpecialHandleEntry* entry = find_special_handle(handle);
    // Only a host handle can accept: a stream handle, a non-negative number or a free row all
    // raise the invalid-handle error (258).
    if (entry == nullptr || entry->kind != SpecialKind::host) {
        raise_error(error_number::invalid_handle);
        return 0;
    }
    const auto* host = static_cast<const ConnectionRecord*>(entry->object);
    const std::optional<platform::AcceptedSocket> accepted =
        platform::socket_accept(host->socket->socket);
    // No waiting connection is not an error: the caller gets 0 and may try again later.
    if (!accepted) return 0;
    // The accepted socket's record carries the peer's port and its four address bytes, which the
    // address text shows in dotted decimal.
    SocketRecord* record = new_socket_record(accepted->socket, accepted->peer_port);
    std::memcpy(record->peer_address, accepted->peer_address.bytes, sizeof record->peer_address);
    return register_stream(record, ConnectionKind::accepted, accepted->peer_port);
}

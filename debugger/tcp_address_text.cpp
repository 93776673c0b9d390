// The address text of a TCP handle: "TCP/IP:" port ":" address.
#include "debugger/tcp_connection.h"

#include "debugger/detail/tcp_records.h"
#include "runtime/core/errors.h"

namespace {

constexpr int32_t bad_file_name_or_number = 52;
// A host's own address. It is never looked up over the network: the text is what the lookup
// gives when it finds nothing, this machine's loopback address.
constexpr std::string_view host_address = "127.0.0.1";

std::string dotted(const uint8_t (&address)[4]) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += '.';
        text += std::to_string(address[i]);
    }
    return text;
}

std::string address_of(const ConnectionRecord& connection) {
    const SocketRecord& socket = *connection.socket;
    switch (connection.kind) {
    case ConnectionKind::host:
        return std::to_string(connection.port) + ":" + std::string(host_address);
    case ConnectionKind::client:
        return std::to_string(socket.port) + ":" + socket.host_name;
    case ConnectionKind::accepted:
        return std::to_string(socket.port) + ":" + dotted(socket.peer_address);
    }
    return {};
}

const ConnectionRecord* open_connection_of(int32_t handle) {
    const SpecialHandleEntry* entry = find_special_handle(handle);
    if (entry == nullptr) return nullptr;
    const auto* connection = entry->kind == SpecialKind::host
                                 ? static_cast<const ConnectionRecord*>(entry->object)
                                 : static_cast<const StreamRecord*>(entry->object)->connection;
    return connection->open ? connection : nullptr;
}

} // namespace

std::string tcp_connection_address(int32_t handle) {
    if (tcp_error_pending()) return {};
    const ConnectionRecord* connection = open_connection_of(handle);
    if (connection == nullptr) {
        raise_error(bad_file_name_or_number);
        return {};
    }
    return "TCP/IP:" + address_of(*connection);
}

// The TCP branches of the program's statements: strings in, strings out, the bytes in between.
#include "debugger/tcp_statements.h"

#include "debugger/tcp_connection.h"
#include "runtime/values/string_desc.h"

#include <cstring>

namespace {

// A zero or negative length gives no bytes, so nothing is sent.
std::span<const uint8_t> bytes_of(const StringDesc* string) {
    if (string->length <= 0) return {};
    return {string->text, static_cast<std::size_t>(string->length)};
}

StringDesc* temporary_copy(std::span<const uint8_t> bytes) {
    // The bytes are copied into a new runtime string because a span from the TCP layer stays valid
    // only until the next operation on the handle.
    StringDesc* copy = string_new(static_cast<uint32_t>(bytes.size()), true);
    if (!bytes.empty()) std::memcpy(copy->text, bytes.data(), bytes.size());
    return copy;
}

} // namespace

int32_t open_client_connection(const StringDesc* address) {
    return tcp_open_client(text_of(address));
}

int32_t open_host_listener(const StringDesc* address) {
    return tcp_open_host(text_of(address));
}

void stream_write(int32_t handle, const StringDesc* bytes) {
    tcp_write(handle, bytes_of(bytes));
}

StringDesc* stream_read_available(int32_t handle) {
    return temporary_copy(tcp_read_available(handle));
}

void stream_read_exact(int32_t handle, StringDesc* target) {
    // A negative length leaves both the target and the stream's short-read mark untouched; a zero
    // length reaches tcp_read_exact, which clears the mark.
    if (target->length < 0) return;
    tcp_read_exact(handle, {target->text, static_cast<std::size_t>(target->length)});
}

StringDesc* connection_address(int32_t handle) {
    // An empty address after an error still becomes an empty temporary string.
    const std::string address = tcp_connection_address(handle);
    return temporary_copy({reinterpret_cast<const uint8_t*>(address.data()), address.size()});
}

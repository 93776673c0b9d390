// Reading and writing TCP streams: the send loop, the receive buffer and its two readers.
#include "debugger/tcp_connection.h"

#include "debugger/detail/tcp_records.h"
#include "platform/sockets.h"
#include "runtime/core/errors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t bad_file_name_or_number = 52;
constexpr int64_t first_buffer_bytes = 1024;
// How long one send waits for room in a socket that has none before the connection counts as
// lost. The peer is the local debugger: a few seconds without reading means it has stopped.
constexpr int send_room_wait_ms = 3000;

// Raises error 52 for any number that is not a stream handle; the callers then return quietly on
// the null result.
StreamRecord* stream_or_raise(int32_t handle) {
    StreamRecord* stream = find_stream(handle);
    if (stream == nullptr) raise_error(bad_file_name_or_number);
    return stream;
}

// Only open client and accepted connections carry data: a closed stream reads as empty and a write
// to it is dropped without an error.
bool can_transfer(const StreamRecord* stream) {
    const ConnectionRecord* connection = stream->connection;
    return stream->stream_kind == stream_kind_tcp && connection->open &&
           (connection->kind == ConnectionKind::client ||
            connection->kind == ConnectionKind::accepted);
}

// realloc leaves the old block in place when it fails, so a failed growth keeps everything
// received so far.
bool grow_buffer(StreamRecord* stream, int64_t capacity) {
    void* grown = std::realloc(stream->data, static_cast<std::size_t>(capacity));
    if (grown == nullptr) return false;
    stream->data = static_cast<uint8_t*>(grown);
    stream->capacity = capacity;
    return true;
}

// Moves what the socket holds into the buffer, doubling it while each receive fills it, until
// the buffer holds `limit_bytes`. A buffer that cannot grow keeps what it has and leaves the
// rest in the socket for later.
void receive(StreamRecord* stream, int64_t limit_bytes = INT64_MAX) {
    // Example: with a limit of 100 and an empty 1024-byte buffer, room is min(1024, 100) - 0 =
    // 100, and the next pass stops at the limit. With no limit and 1024 bytes waiting, the first
    // receive fills the buffer, it doubles to 2048, and a receive bringing 500 more ends the loop
    // at 1524.
    if (!can_transfer(stream)) return;
    SocketRecord* socket = stream->connection->socket;
    if (stream->capacity == 0 && !grow_buffer(stream, first_buffer_bytes)) return;
    for (;;) {
        if (stream->length >= limit_bytes) return;
        if (stream->length == stream->capacity && !grow_buffer(stream, 2 * stream->capacity))
            return;
        const int64_t room = std::min(stream->capacity, limit_bytes) - stream->length;
        const platform::TransferResult result = platform::socket_receive(
            socket->socket, stream->data + stream->length, static_cast<std::size_t>(room));
        // would_block means the socket is empty for now; any status other than done marks the
        // socket not connected, which connection_is_connected then reports as 0.
        if (result.status == platform::TransferStatus::would_block) return;
        if (result.status != platform::TransferStatus::done) {
            socket->connected = connected_no;
            return;
        }
        stream->length += static_cast<int64_t>(result.bytes);
        // A receive that leaves room means the socket held nothing more; only a full buffer makes
        // another pass worth it.
        if (stream->length != stream->capacity) return;
    }
}

} // namespace

void tcp_write(int32_t handle, std::span<const uint8_t> bytes) {
    if (tcp_error_pending()) return;
    StreamRecord* stream = stream_or_raise(handle);
    if (stream == nullptr || !can_transfer(stream)) return;
    SocketRecord* socket = stream->connection->socket;
    std::size_t offset = 0;
    // A partial send advances the offset and sends the rest. A full socket waits up to
    // send_room_wait_ms for room, each wait timed on its own; a failed send or a wait that runs
    // out marks the socket not connected and drops the rest without an error.
    while (offset < bytes.size()) {
        const platform::TransferResult result =
            platform::socket_send(socket->socket, bytes.data() + offset, bytes.size() - offset);
        if (result.status == platform::TransferStatus::done) {
            offset += result.bytes;
        } else if (result.status != platform::TransferStatus::would_block ||
                   !platform::socket_wait_writable(socket->socket, send_room_wait_ms)) {
            socket->connected = connected_no;
            return;
        }
    }
}

std::span<const uint8_t> tcp_read_available(int32_t handle) {
    return tcp_read_at_most(handle, INT64_MAX);
}

std::span<const uint8_t> tcp_read_at_most(int32_t handle, int64_t max_bytes) {
    if (tcp_error_pending()) return {};
    StreamRecord* stream = stream_or_raise(handle);
    if (stream == nullptr) return {};
    receive(stream, max_bytes);
    // The span points into the stream's own buffer; setting the length to 0 only marks it empty,
    // so the bytes stay until the next receive writes over them.
    const std::span<const uint8_t> everything(stream->data,
                                              static_cast<std::size_t>(stream->length));
    stream->length = 0;
    stream->short_read = 0;
    return everything;
}

void tcp_read_exact(int32_t handle, std::span<uint8_t> target) {
    if (tcp_error_pending()) return;
    StreamRecord* stream = stream_or_raise(handle);
    if (stream == nullptr) return;
    // Everything waiting is received first, with no limit, so the test below sees all that has
    // arrived.
    receive(stream);
    const auto wanted = static_cast<int64_t>(target.size());
    if (stream->length < wanted) {
        stream->short_read = 1;
        return;
    }
    // Zero bytes wanted succeeds without copying from a buffer that may not exist yet.
    if (wanted == 0) {
        stream->short_read = 0;
        return;
    }
    std::memcpy(target.data(), stream->data, target.size());
    // Example: with 10 bytes buffered and 4 wanted, the first 4 go to the target, the other 6 move
    // to the front, and the length becomes 6.
    std::memmove(stream->data, stream->data + wanted,
                 static_cast<std::size_t>(stream->length - wanted));
    stream->length -= wanted;
    stream->short_read = 0;
}

bool tcp_short_read(int32_t handle) {
    // There is no pending-error test and no error is raised: any number that is not a stream reads
    // as false.
    const StreamRecord* stream = find_stream(handle);
    return stream != nullptr && stream->short_read != 0;
}

int32_t connection_is_connected(int32_t handle) {
    if (tcp_error_pending()) return 0;
    const SpecialHandleEntry* entry = find_special_handle(handle);
    if (entry == nullptr) {
        raise_error(bad_file_name_or_number);
        return 0;
    }
    // A host always reports connected_yes; a stream reports its socket's flag, which receive and
    // tcp_write clear on failure.
    if (entry->kind == SpecialKind::host) return connected_yes;
    return static_cast<const StreamRecord*>(entry->object)->connection->socket->connected;
}

// TCP handle records: the three tables, registering and finding handles, closing them.
#include "debugger/detail/tcp_records.h"

#include "debugger/tcp_connection.h"
#include "platform/sockets.h"
#include "runtime/core/control.h"
#include "runtime/core/shutdown.h"

#include <cstdlib>

namespace {

// The special-handle row of the reserved debugger connection, -1 while none is reserved.
// Module thread only, like every TCP handle.
int32_t debugger_connection_row = -1;

// Takes a new row and returns its record; row 0 means the table gave none. The row number is
// written back so the caller can free it if a later row fails.
template <typename Record>
Record* add_row(HandleTable* table, int64_t& row) {
    row = table_add(table);
    return row == 0 ? nullptr : static_cast<Record*>(table_get(table, row));
}

// Shutdown closes the rows this layer fills: it learns how the first time a row is taken.
void take_special_handle_rows_at_shutdown() {
    // Runs on every registration, before any row is taken, so shutdown has been given
    // close_all_handles by the time a TCP handle exists.
    set_special_handle_closer(close_all_handles);
}

void free_row_of(HandleTable* table, const void* record) {
    table_free(table, table_row_number(table, record));
}

// The open flag keeps a socket from being closed twice; the connection row is freed either way.
void close_connection(ConnectionRecord* connection) {
    if (connection->open) close_socket_record(connection->socket);
    connection->open = 0;
    free_row_of(runtime_tables.connections, connection);
}

// Frees every row of one handle: for a TCP stream its connection, its receive buffer when one was
// ever allocated, and the stream row; for a host its connection; then the special-handle row
// itself. A row with no entry is ignored, so closing twice does nothing the second time.
void close_row(int64_t row) {
    auto* entry = static_cast<SpecialHandleEntry*>(table_get(runtime_tables.special_handles, row));
    if (entry == nullptr) return;
    if (entry->kind == SpecialKind::stream) {
        auto* stream = static_cast<StreamRecord*>(entry->object);
        if (stream->stream_kind == stream_kind_tcp) {
            close_connection(stream->connection);
            if (stream->capacity != 0) std::free(stream->data);
            free_row_of(runtime_tables.streams, stream);
        }
    } else {
        close_connection(static_cast<ConnectionRecord*>(entry->object));
    }
    table_free(runtime_tables.special_handles, row);
    // The reservation names a connection, not a row: a later connection given this row again
    // must not be spared by close_all_handles.
    if (row == debugger_connection_row) debugger_connection_row = -1;
}

} // namespace

bool debugger_connection_reserved() {
    return debugger_connection_row != -1;
}

bool tcp_error_pending() {
    return runtime_control.pending_error.load() != 0;
}

SpecialHandleEntry* find_special_handle(int32_t handle) {
    if (handle >= 0) return nullptr;
    return static_cast<SpecialHandleEntry*>(
        table_get(runtime_tables.special_handles, row_of_handle(handle)));
}

StreamRecord* find_stream(int32_t handle) {
    SpecialHandleEntry* entry = find_special_handle(handle);
    if (entry == nullptr || entry->kind != SpecialKind::stream) return nullptr;
    return static_cast<StreamRecord*>(entry->object);
}

// Takes one row in each of three tables; if any is missing, all that were taken are given back and
// the socket record is closed, so the caller must not use it after a 0 result. Only a client
// connection registered while none is reserved becomes the debugger connection; accepted ones
// never do.
int32_t register_stream(SocketRecord* socket, ConnectionKind kind, int32_t port) {
    take_special_handle_rows_at_shutdown();
    int64_t entry_row = 0, stream_row = 0, connection_row = 0;
    auto* entry = add_row<SpecialHandleEntry>(runtime_tables.special_handles, entry_row);
    auto* stream = add_row<StreamRecord>(runtime_tables.streams, stream_row);
    auto* connection = add_row<ConnectionRecord>(runtime_tables.connections, connection_row);
    if (entry == nullptr || stream == nullptr || connection == nullptr) {
        table_free(runtime_tables.special_handles, entry_row);
        table_free(runtime_tables.streams, stream_row);
        table_free(runtime_tables.connections, connection_row);
        close_socket_record(socket);
        return 0;
    }
    *connection = {1, kind, socket, port};
    stream->stream_kind = stream_kind_tcp;
    stream->connection = connection;
    *entry = {SpecialKind::stream, stream};
    if (kind == ConnectionKind::client && debugger_connection_row == -1)
        debugger_connection_row = static_cast<int32_t>(entry_row);
    return handle_of_row(entry_row);
}

// Like register_stream but without a stream row, since a host has nothing to read or write.
int32_t register_host(SocketRecord* socket, int32_t port) {
    take_special_handle_rows_at_shutdown();
    int64_t entry_row = 0, connection_row = 0;
    auto* entry = add_row<SpecialHandleEntry>(runtime_tables.special_handles, entry_row);
    auto* connection = add_row<ConnectionRecord>(runtime_tables.connections, connection_row);
    if (entry == nullptr || connection == nullptr) {
        table_free(runtime_tables.special_handles, entry_row);
        table_free(runtime_tables.connections, connection_row);
        close_socket_record(socket);
        return 0;
    }
    *connection = {1, ConnectionKind::host, socket, port};
    *entry = {SpecialKind::host, connection};
    return handle_of_row(entry_row);
}

// Frees everything a socket record owns: the platform socket, the host-name copy and the record
// itself.
void close_socket_record(SocketRecord* socket) {
    platform::socket_close(socket->socket);
    delete[] socket->host_name;
    delete socket;
}

void close_special_handle(int32_t handle) {
    // Non-negative numbers are never TCP handles; a negative one maps to its row through
    // row_of_handle.
    if (tcp_error_pending() || handle >= 0) return;
    close_row(row_of_handle(handle));
}

void close_all_handles() {
    if (tcp_error_pending()) return;
    // The highest row is read once, so rows taken while closing are not visited. Rows 1 up to it
    // are closed except the reserved debugger row; free rows are skipped inside close_row.
    const int64_t highest = runtime_tables.special_handles->highest_row.load();
    for (int64_t row = 1; row <= highest; ++row)
        if (debugger_connection_row <= 0 || row != debugger_connection_row) close_row(row);
}

void release_debugger_connection() {
    // Afterwards close_all_handles spares nothing, the next client connection may become the
    // reserved one, and the "VELKIDE" scheme is accepted again.
    if (debugger_connection_row > 0) debugger_connection_row = -1;
}

// The TCP layer's records and tables, shared by the layer's own files and no one else.
#pragma once

#include "runtime/core/runtime_tables.h"

#include <cstdint>

// Every TCP handle is a row of the special-handle table. A stream handle (a client connection
// or one accepted from a host) links three rows, one in each table:
//
//     SpecialHandleEntry (kind 1) --object--> StreamRecord --connection--> ConnectionRecord
//                                                                             --socket-->
//                                                                             SocketRecord
//
// A listening host links two, with no stream:
//
//     SpecialHandleEntry (kind 2) --object--> ConnectionRecord --socket--> SocketRecord
//
// Rows never move while in use, so the links are plain pointers. The program sees the
// complement of the special-handle row: row 1 is handle -2, row 2 is -3; 0 means no connection.
// The fields, their types and their order are the runtime's fixed record layouts.

inline constexpr int32_t connected_yes = -1;
inline constexpr int32_t connected_no = 0;

// Allocated zero-filled, owned by its ConnectionRecord.
struct SocketRecord {
    int64_t socket;
    int32_t port;            // client: the port connected to; accepted: the peer's port
    uint8_t peer_address[4]; // accepted only: first byte = first number of the dotted form
    char* host_name;         // client only: NUL-terminated copy of the name given to the open
    int32_t connected;       // connected_yes when made; connected_no after the first failure
};

enum class ConnectionKind : uint8_t { client = 1, host = 2, accepted = 3 };

struct ConnectionRecord {
    uint8_t open; // 1 while the socket is open
    ConnectionKind kind;
    SocketRecord* socket;
    int32_t port; // host: its listening port
};

inline constexpr uint8_t stream_kind_tcp = 1;

// Receive buffer: data[0 .. length) holds the bytes received and not yet read, data[length ..
// capacity) is free. No buffer (data null, capacity 0) until the first receive; from then on the
// capacity only doubles, it never shrinks.
struct StreamRecord {
    uint8_t* data;
    int64_t length;
    int64_t capacity;
    uint8_t short_read; // 1 after an exact-size read found too few bytes, else 0
    uint8_t stream_kind;
    ConnectionRecord* connection;
};

enum class SpecialKind : uint8_t { stream = 1, host = 2 };

struct SpecialHandleEntry {
    SpecialKind kind;
    void* object; // stream: the StreamRecord; host: the ConnectionRecord
};

// The rows live in three tables start-up creates without locks (runtime/core/runtime_tables.h):
// runtime_tables.special_handles, runtime_tables.streams and runtime_tables.connections, sized for
// exactly these records.
static_assert(sizeof(SpecialHandleEntry) == 16 && sizeof(StreamRecord) == 40 &&
              sizeof(ConnectionRecord) == 24);

// True while a connection is reserved for the debugger (the first client connection made
// while none was).
bool debugger_connection_reserved();

inline int64_t row_of_handle(int32_t handle) {
    return ~static_cast<int64_t>(handle);
}
inline int32_t handle_of_row(int64_t row) {
    return static_cast<int32_t>(~row);
}

// The entry a handle names, or nullptr for a free row or a non-negative number.
SpecialHandleEntry* find_special_handle(int32_t handle);
// The stream a handle names, or nullptr when it names no stream handle.
StreamRecord* find_stream(int32_t handle);

// Registers an open socket record as a client or accepted connection, or as a host. The result
// is the handle, or 0 (with the socket closed and the record freed) when a table is full.
int32_t register_stream(SocketRecord* socket, ConnectionKind kind, int32_t port);
int32_t register_host(SocketRecord* socket, int32_t port);

// Shuts the socket down, closes it and frees the record with its host name.
void close_socket_record(SocketRecord* socket);

// True while an error is pending: every operation but the release then does nothing.
bool tcp_error_pending();

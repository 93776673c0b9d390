// The TCP branches of the program's open, write, read and address statements, on strings.
#pragma once

#include <cstdint>

struct StringDesc;

// These take and give the runtime's strings; the rest of the TCP layer (accepting, the
// connected state, closing) is in debugger/tcp_connection.h. Like every runtime service they
// do nothing while an error is pending, and give 0 or an empty temporary string on failure.

// Opens "TCP/IP:port:host" (or "VELKIDE:port:host" while no debugger connection is reserved):
// the handle, or 0 when no connection was made. Error 5 when the text is malformed.
int32_t open_client_connection(const StringDesc* address);
// Opens "TCP/IP:port" as a listening host: the handle, or 0. Error 5 when malformed.
int32_t open_host_listener(const StringDesc* address);

// Sends the string's bytes, nothing in front. Error 52 when the handle is not a stream.
void stream_write(int32_t handle, const StringDesc* bytes);
// Every byte received so far as one new temporary string. Error 52 when not a stream.
StringDesc* stream_read_available(int32_t handle);
// Fills the fixed-length target with the next target-length bytes once that many have arrived;
// otherwise leaves it untouched and marks the stream's short read. Error 52 when not a stream.
void stream_read_exact(int32_t handle, StringDesc* target);
// "TCP/IP:" port ":" address as a new temporary string. Error 52 when not an open TCP handle.
StringDesc* connection_address(int32_t handle);

// TCP connections named by negative handles: open, accept, write, read, query and close, on bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The layer runs on the module thread and takes no locks; only close_all_handles also runs on
// the exiting thread, once the module thread has parked. Every operation but
// release_debugger_connection does nothing (and gives 0 or nothing) while an error is pending.
// Failures to connect, bind or listen give handle 0 without an error; the caller tests for 0.
// The records live in the tables start-up creates (create_runtime_tables).

// Opens a client connection from "scheme:port:host": the handle, or 0 when no connection was
// made. The scheme is "TCP/IP" in any letter case, or "VELKIDE" while no debugger connection is
// reserved; the port text is read as a number and rounded to the nearest integer, halves to
// even. Numeric IPv4 hosts are connected to as written; every other name means this machine
// (127.0.0.1) and is never looked up. The first client connection made while none is reserved
// becomes the reserved debugger connection. Error 5 when the text is malformed.
int32_t tcp_open_client(std::string_view address);
// Opens a host from "scheme:port", listening on every local address (port 0: a free port the
// system picks): the handle, or 0 when the port cannot be listened on. Error 5 when malformed.
int32_t tcp_open_host(std::string_view address);
// A connection waiting on a host handle, or 0 when none is; error 258 when not a host handle.
int32_t accept_host_connection(int32_t handle);

// Sends all the bytes. When the socket has no room it waits for room, up to a few seconds at a
// time, before counting the connection as lost. Error 52 when the handle is not a stream.
void tcp_write(int32_t handle, std::span<const uint8_t> bytes);
// Everything received so far, taken out of the stream's buffer; the bytes stay valid until the
// next operation on the handle. Empty (after error 52) when the handle is not a stream.
std::span<const uint8_t> tcp_read_available(int32_t handle);
// The same, taking no more than max_bytes out of the socket: the rest stays there, and a
// sender that fills the socket's window waits.
std::span<const uint8_t> tcp_read_at_most(int32_t handle, int64_t max_bytes);
// Fills the target with the next target.size() bytes when that many have arrived; otherwise
// leaves it untouched and sets the stream's short-read mark. Error 52 when not a stream.
void tcp_read_exact(int32_t handle, std::span<uint8_t> target);
// The short-read mark of a stream handle (false for any other number).
bool tcp_short_read(int32_t handle);

// -1 for a host; for a stream -1 until the first failure or the peer's close, then 0.
// Error 52 and 0 when the handle is not a TCP handle.
int32_t connection_is_connected(int32_t handle);
// "TCP/IP:" port ":" address; empty after error 52 when the handle is not an open TCP handle.
std::string tcp_connection_address(int32_t handle);

// Closes one handle; a free or unknown handle is ignored.
void close_special_handle(int32_t handle);
// Closes every handle except the reserved debugger connection.
void close_all_handles();
// Drops the reservation so that close_all_handles closes the debugger connection too.
void release_debugger_connection();

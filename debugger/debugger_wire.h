// The debugger wire: frames of a 4-byte length and a body "command[:value]", and their numbers.
#pragma once

#include "debugger/debugger_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A frame is N (signed 32-bit little-endian) followed by N bytes of body; the body splits at
// its first ":" into command and value. A length of 0 or less, or above this bound, can never
// be taken: such a stream is broken and the session ends.
inline constexpr int32_t frame_body_max_bytes = 16 * 1024 * 1024;

enum class FrameStatus {
    none,    // no complete frame is waiting
    message, // command and value hold the next message
    broken,  // the length field cannot be a frame's
};
struct DebuggerMessage {
    FrameStatus status = FrameStatus::none;
    std::string command;
    std::string value;
};

// Takes the first frame off the front of the buffer when it is complete; leaves the buffer
// unchanged otherwise.
DebuggerMessage take_frame(std::string& buffer);

// Appends everything the connection has received to the state's buffer and takes one frame.
// Never waits.
DebuggerMessage poll_message(DebuggerState& state);

// Sends one frame with the body; a failed write is not reported.
void send_message(const DebuggerState& state, std::string_view body);

// Little-endian numbers in values.
std::string int32_bytes(int32_t value);
std::string int64_bytes(int64_t value);
// The number at the offset, or nothing when the bytes end before it does.
std::optional<int32_t> int32_at(std::string_view bytes, std::size_t offset);
std::optional<int16_t> int16_at(std::string_view bytes, std::size_t offset);
std::optional<int64_t> int64_at(std::string_view bytes, std::size_t offset);

// False once the peer has closed the connection or a send to it failed.
bool debugger_connection_alive(const DebuggerState& state);

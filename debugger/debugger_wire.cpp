// Framing of debugger messages: taking frames off the receive buffer, sending them, numbers.
#include "debugger/debugger_wire.h"

#include "debugger/tcp_connection.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

// The largest frame with its length field, and a little room beyond it.
constexpr int64_t receive_buffer_limit_bytes = 4 + frame_body_max_bytes + 64 * 1024;
// How much one poll takes out of the socket at most.
constexpr int64_t receive_chunk_bytes = 64 * 1024;

template <typename Number>
std::optional<Number> number_at(std::string_view bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(Number)) return std::nullopt;
    Number value;
    std::memcpy(&value, bytes.data() + offset, sizeof value); // the wire and x86-64 agree
    return value;
}

template <typename Number>
std::string bytes_of_number(Number value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

} // namespace

std::optional<int32_t> int32_at(std::string_view bytes, std::size_t offset) {
    return number_at<int32_t>(bytes, offset);
}
std::optional<int16_t> int16_at(std::string_view bytes, std::size_t offset) {
    return number_at<int16_t>(bytes, offset);
}
std::optional<int64_t> int64_at(std::string_view bytes, std::size_t offset) {
    return number_at<int64_t>(bytes, offset);
}
std::string int32_bytes(int32_t value) {
    return bytes_of_number(value);
}
std::string int64_bytes(int64_t value) {
    return bytes_of_number(value);
}

DebuggerMessage take_frame(std::string& buffer) {
    const std::optional<int32_t> length = int32_at(buffer, 0);
    if (!length) return {};
    if (*length <= 0 || *length > frame_body_max_bytes) return {FrameStatus::broken, {}, {}};
    const auto body_bytes = static_cast<std::size_t>(*length);
    if (buffer.size() - 4 < body_bytes) return {};
    const std::string_view body = std::string_view(buffer).substr(4, body_bytes);
    DebuggerMessage message{FrameStatus::message, {}, {}};
    if (const std::size_t colon = body.find(':'); colon != std::string_view::npos) {
        message.command = body.substr(0, colon);
        message.value = body.substr(colon + 1);
    } else {
        message.command = body;
    }
    buffer.erase(0, 4 + body_bytes);
    return message;
}

DebuggerMessage poll_message(DebuggerState& state) {
    // A frame already received goes first, and the socket is read only while the buffer holds
    // less than the largest frame: the peer cannot make the buffer grow without bound, since
    // what is not read stays in the socket and TCP holds the sender back.
    DebuggerMessage message = take_frame(state.receive_buffer);
    if (message.status != FrameStatus::none) return message;
    const auto held = static_cast<int64_t>(state.receive_buffer.size());
    if (held >= receive_buffer_limit_bytes) return message;
    const std::span<const uint8_t> received = tcp_read_at_most(
        state.connection, std::min(receive_chunk_bytes, receive_buffer_limit_bytes - held));
    state.receive_buffer.append(reinterpret_cast<const char*>(received.data()), received.size());
    return take_frame(state.receive_buffer);
}

void send_message(const DebuggerState& state, std::string_view body) {
    std::string frame = int32_bytes(static_cast<int32_t>(body.size()));
    frame += body;
    tcp_write(state.connection, {reinterpret_cast<const uint8_t*>(frame.data()), frame.size()});
}

bool debugger_connection_alive(const DebuggerState& state) {
    return connection_is_connected(state.connection) != 0;
}

// The keyboard port buffer: a ring of 256 bytes with one writer and one reader.
#include "runtime/input/port60_buffer.h"

#include "platform/drop_oldest_ring.h"

#include <optional>

namespace {

// Writer: the window thread. Reader: the module thread.
DropOldestRing<uint8_t, 256> bytes;
uint8_t last_read = 129; // module side only

} // namespace

void port60_append(uint8_t code) {
    if (bytes.newest_waiting() == code) return;
    bytes.push(code);
}

uint8_t port60_read() {
    if (const std::optional<uint8_t> code = bytes.take()) last_read = *code;
    return last_read;
}

uint32_t port60_waiting() {
    return bytes.waiting();
}

void port60_clear() {
    bytes.clear();
}

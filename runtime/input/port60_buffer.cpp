// The keyboard port buffer: a ring of 256 port60.bytes with one writer and one reader.
#include "runtime/input/port60_buffer.h"

#include "platform/drop_oldest_ring.h"

#include <optional>

namespace {

struct Port60 {
    // Writer: the window thread. Reader: the module thread.
    DropOldestRing<uint8_t, 256> bytes;
    uint8_t last_read = 129; // module side only
};
Port60 port60;

} // namespace

void port60_append(uint8_t code) {
    if (port60.bytes.newest_waiting() == code) return;
    port60.bytes.push(code);
}

uint8_t port60_read() {
    if (const std::optional<uint8_t> code = port60.bytes.take()) port60.last_read = *code;
    return port60.last_read;
}

uint32_t port60_waiting() {
    return port60.bytes.waiting();
}

void port60_clear() {
    port60.bytes.clear();
}

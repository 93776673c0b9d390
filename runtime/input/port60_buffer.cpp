// The keyboard port buffer: a ring of 256 bytes with one writer and one reader.
#include "runtime/input/port60_buffer.h"

#include <array>
#include <atomic>

namespace {

// The indexes count bytes ever appended and ever taken (wrapping at 2^32); a byte's slot is
// its index mod 256, and up to 256 bytes wait. The writer fills a slot, then publishes the
// write index (release). A full ring drops its oldest byte by moving the read index, which
// the reader also moves: both move it by compare-and-exchange, and the reader keeps a byte
// only when its exchange succeeds (the writer reuses a slot only after moving the read index
// past it, which makes the reader's exchange fail).
constexpr uint32_t slots = 256;

std::array<std::atomic<uint8_t>, slots> bytes{};
std::atomic<uint32_t> write_index{0};
std::atomic<uint32_t> read_index{0};
uint8_t last_read = 129; // module side only

} // namespace

void port60_append(uint8_t code) {
    const uint32_t write = write_index.load(std::memory_order_relaxed);
    uint32_t read = read_index.load(std::memory_order_acquire);
    // The newest waiting byte is the writer's own last store; a stale read index only makes
    // it count as waiting a little longer, which is the order the two sides ran in anyway.
    if (write != read && bytes[(write - 1) % slots].load(std::memory_order_relaxed) == code) {
        return;
    }
    while (write - read >= slots) {
        if (read_index.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            break;
        }
    }
    bytes[write % slots].store(code, std::memory_order_relaxed);
    write_index.store(write + 1, std::memory_order_release);
}

uint8_t port60_read() {
    uint32_t read = read_index.load(std::memory_order_acquire);
    for (;;) {
        if (read == write_index.load(std::memory_order_acquire)) return last_read;
        const uint8_t code = bytes[read % slots].load(std::memory_order_relaxed);
        if (read_index.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            last_read = code;
            return code;
        }
    }
}

uint32_t port60_waiting() {
    const uint32_t read = read_index.load(std::memory_order_acquire);
    return write_index.load(std::memory_order_acquire) - read;
}

void port60_clear() {
    uint32_t read = read_index.load(std::memory_order_acquire);
    while (!read_index.compare_exchange_weak(read, write_index.load(std::memory_order_acquire),
                                             std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
    }
}

// The key-hit queue: a ring of 8192 64-bit entries with one writer and one reader.
#include "runtime/input/key_hit_queue.h"

#include "platform/invariant_check.h"

#include <array>
#include <atomic>

namespace {

// Layout of an entry: the low 32 bits hold the signed code, the high 32 bits hold 1 for a
// keypad key, else 0.
//
// The indexes count entries ever written and ever taken (they wrap at 2^32); the slot of
// an index is index mod 8192. The queue is empty when they are equal and holds at most
// 8191 entries, one slot always being free, like a ring whose indexes run mod 8192.
// The writer stores the slot, then publishes the write index with release; the reader loads
// it with acquire before reading the slot.
//
// A full queue drops its oldest entry: the writer moves the read index on by one. Both
// sides may therefore move the read index, so both move it with compare-and-exchange; the
// reader reads a slot first and keeps it only if its exchange succeeds, which means the
// writer has not dropped that entry meanwhile. The writer never stores into a slot the
// reader may still keep: with one slot free, the slot written next is never an unread one.
std::array<std::atomic<uint64_t>, key_hit_queue_slots> entries{};
std::atomic<uint32_t> write_index{0};
std::atomic<uint32_t> read_index{0};

constexpr uint32_t slot_of(uint32_t index) {
    return index % key_hit_queue_slots;
}

uint64_t pack(KeyHit hit) {
    return static_cast<uint32_t>(hit.code) | (uint64_t{hit.keypad ? 1u : 0u} << 32);
}

KeyHit unpack(uint64_t entry) {
    return {static_cast<KeyCode>(static_cast<uint32_t>(entry)), (entry >> 32) != 0};
}

} // namespace

void key_hit_queue_push(KeyHit hit) {
    const uint32_t write = write_index.load(std::memory_order_relaxed);
    uint32_t read = read_index.load(std::memory_order_acquire);
    while (write - read >= key_hit_queue_slots - 1) {
        // A failed exchange means the reader took an entry: there is room now.
        if (read_index.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            break;
        }
    }
    // The reader never passes the write index and only this side moves it, so the slot written
    // now is free: at least one slot stays between the newest entry and the oldest.
    CHECK_INVARIANT(write - read_index.load(std::memory_order_acquire) < key_hit_queue_slots - 1);
    entries[slot_of(write)].store(pack(hit), std::memory_order_relaxed);
    write_index.store(write + 1, std::memory_order_release);
}

std::optional<KeyHit> key_hit_queue_take() {
    uint32_t read = read_index.load(std::memory_order_acquire);
    for (;;) {
        if (read == write_index.load(std::memory_order_acquire)) return std::nullopt;
        const uint64_t entry = entries[slot_of(read)].load(std::memory_order_relaxed);
        if (read_index.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            return unpack(entry);
        }
    }
}

void key_hit_queue_clear() {
    uint32_t read = read_index.load(std::memory_order_acquire);
    // Retried while the writer drops entries, so the queue ends empty as the writer last left it.
    while (!read_index.compare_exchange_weak(read, write_index.load(std::memory_order_acquire),
                                             std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
    }
}

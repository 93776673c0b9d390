// The key-hit queue: a ring of 8192 64-bit entries with one writer and one reader.
#include "runtime/input/key_hit_queue.h"

#include "platform/drop_oldest_ring.h"

namespace {

// An entry: the low 32 bits hold the signed code, the high 32 bits hold 1 for a keypad key,
// else 0. Writer: the window thread. Reader: the module thread. One slot always stays free, as
// in a ring whose indexes run mod 8192.
DropOldestRing<uint64_t, key_hit_queue_slots, key_hit_queue_slots - 1> entries;

uint64_t pack(KeyHit hit) {
    return static_cast<uint32_t>(hit.code) | (uint64_t{hit.keypad ? 1u : 0u} << 32);
}

KeyHit unpack(uint64_t entry) {
    return {static_cast<KeyCode>(static_cast<uint32_t>(entry)), (entry >> 32) != 0};
}

} // namespace

void key_hit_queue_push(KeyHit hit) {
    entries.push(pack(hit));
}

std::optional<KeyHit> key_hit_queue_take() {
    const std::optional<uint64_t> entry = entries.take();
    if (!entry) return std::nullopt;
    return unpack(*entry);
}

void key_hit_queue_clear() {
    entries.clear();
}

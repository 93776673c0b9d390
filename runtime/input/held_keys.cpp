// The held-key set: a list of slots that grows a block at a time and never moves.
#include "runtime/input/held_keys.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace {

// The set is a chain of blocks of 64 slots; slot i is slot i mod 64 of block i / 64. A slot
// holds a code, or 0 when free (the code 0 is held as key_code::code_zero, so 0 never names a
// key). A code sits in at most one slot; a new code takes the first free slot, and a block is
// chained on only when every slot is taken. Slots at and past `slots_in_use` are all free,
// so lookups stop there; it rises when a code lands past it and falls when the last used
// slot empties. Blocks are never freed or moved, and only the window side writes, so a
// reader on another thread can walk the set at any time: it sees each slot either before or
// after the writer's change, and a code stored before `slots_in_use` covers it is published
// by that store (release) together with the slot.
constexpr uint32_t block_slots = 64;

struct HeldBlock {
    std::array<std::atomic<KeyCode>, block_slots> slots{};
    std::atomic<HeldBlock*> next{nullptr};
};

struct HeldSet {
    HeldBlock first_block;
    std::atomic<uint32_t> slots_in_use{0};
};
HeldSet held;

// Calls visit(slot, index) for each slot below the limit until it returns true.
template <typename Visit>
std::atomic<KeyCode>* find_slot_where(uint32_t limit, Visit visit) {
    HeldBlock* block = &held.first_block;
    for (uint32_t index = 0; index < limit && block != nullptr; ++index) {
        auto& slot = block->slots[index % block_slots];
        if (visit(slot)) return &slot;
        if (index % block_slots == block_slots - 1) {
            block = block->next.load(std::memory_order_acquire);
        }
    }
    return nullptr;
}

std::atomic<KeyCode>* find_slot(KeyCode code) {
    return find_slot_where(held.slots_in_use.load(std::memory_order_acquire), [code](auto& slot) {
        return slot.load(std::memory_order_relaxed) == code;
    });
}

bool is_held(KeyCode code) {
    return code != 0 && find_slot(code) != nullptr;
}

// The block holding slot `index`, chaining on a new block when the chain ends before it.
HeldBlock& block_for(uint32_t index) {
    HeldBlock* block = &held.first_block;
    for (uint32_t n = index / block_slots; n > 0; --n) {
        HeldBlock* next = block->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            next = new HeldBlock; // lives as long as the process, like the set itself
            block->next.store(next, std::memory_order_release);
        }
        block = next;
    }
    return *block;
}

// The keypad key, or keypad key acting as an editing key, that a code also stands for.
KeyCode alias_of(KeyCode code) {
    for (std::size_t n = 0; n < key_code::keypad_characters.size(); ++n) {
        if (code == key_code::keypad_characters[n]) {
            return key_code::keypad_first + static_cast<KeyCode>(n);
        }
    }
    for (std::size_t n = 0; n < key_code::keypad_cursor_keys.size(); ++n) {
        if (code == key_code::keypad_cursor_keys[n]) {
            return key_code::keypad_cursor_first + static_cast<KeyCode>(n);
        }
    }
    return 0;
}

} // namespace

void hold_key(KeyCode code) {
    if (code == 0 || is_held(code)) return;
    const uint32_t in_use = held.slots_in_use.load(std::memory_order_relaxed);
    if (auto* free_slot = find_slot_where(
            in_use, [](auto& slot) { return slot.load(std::memory_order_relaxed) == 0; })) {
        free_slot->store(code, std::memory_order_release);
        return;
    }
    block_for(in_use).slots[in_use % block_slots].store(code, std::memory_order_relaxed);
    held.slots_in_use.store(in_use + 1, std::memory_order_release);
}

void unhold_key(KeyCode code) {
    if (code == 0) return;
    auto* slot = find_slot(code);
    if (slot == nullptr) return;
    slot->store(0, std::memory_order_release);
    uint32_t in_use = held.slots_in_use.load(std::memory_order_relaxed);
    while (
        in_use > 0 &&
        block_for(in_use - 1).slots[(in_use - 1) % block_slots].load(std::memory_order_relaxed) ==
            0) {
        --in_use;
    }
    held.slots_in_use.store(in_use, std::memory_order_release);
}

int32_t key_is_held(KeyCode code) {
    if (is_held(code)) return 1;
    const KeyCode alias = alias_of(code);
    return alias != 0 && is_held(alias) ? 1 : 0;
}

// The held-key set: a list of slots that grows a block at a time and never moves.
#include "runtime/input/held_keys.h"

#include <array>
#include <atomic>

namespace {

// The set is a chain of blocks of 64 slots. A slot holds a code, or 0 when free (the code 0
// is held as key_code::code_zero, so 0 never names a key). A code sits in at most one slot;
// a new code takes the first free slot, and a block is chained on only when every slot is
// taken. Blocks are never freed or moved, so a reader on another thread can walk the chain
// at any time: it sees each slot either before or after the writer's change.
struct HeldBlock {
    std::array<std::atomic<KeyCode>, 64> slots{};
    std::atomic<HeldBlock*> next{nullptr};
};

HeldBlock first_block;

std::atomic<KeyCode>* find_slot(KeyCode code) {
    for (HeldBlock* block = &first_block; block != nullptr;
         block = block->next.load(std::memory_order_acquire)) {
        for (auto& slot : block->slots) {
            if (slot.load(std::memory_order_relaxed) == code) return &slot;
        }
    }
    return nullptr;
}

bool is_held(KeyCode code) {
    return code != 0 && find_slot(code) != nullptr;
}

// The keypad key, or keypad key acting as an editing key, that a code also stands for.
KeyCode alias_of(KeyCode code) {
    switch (code) {
    case 13:
        return key_code::keypad_enter;
    case '.':
        return key_code::keypad_point;
    case '/':
        return key_code::keypad_slash;
    case '*':
        return 100268;
    case '-':
        return 100269;
    case '+':
        return 100270;
    default:
        break;
    }
    if (code >= '0' && code <= '9') return key_code::keypad_first + (code - '0');
    // Keypad order: Insert, End, Down, PgDn, Left, 5, Right, Home, Up, PgUp, Delete.
    constexpr KeyCode editing_keys[] = {0x5200, 0x4F00, 0x5000, 0x5100, 0x4B00, 0x4C00,
                                        0x4D00, 0x4700, 0x4800, 0x4900, 0x5300};
    for (KeyCode n = 0; n < static_cast<KeyCode>(std::size(editing_keys)); ++n) {
        if (code == editing_keys[n]) return key_code::keypad_cursor_first + n;
    }
    return 0;
}

} // namespace

void hold_key(KeyCode code) {
    if (code == 0 || is_held(code)) return;
    HeldBlock* block = &first_block;
    for (;;) {
        for (auto& slot : block->slots) {
            if (slot.load(std::memory_order_relaxed) == 0) {
                slot.store(code, std::memory_order_release);
                return;
            }
        }
        HeldBlock* next = block->next.load(std::memory_order_acquire);
        if (next == nullptr) break;
        block = next;
    }
    auto* grown = new HeldBlock; // lives as long as the process, like the set itself
    grown->slots[0].store(code, std::memory_order_relaxed);
    block->next.store(grown, std::memory_order_release);
}

void unhold_key(KeyCode code) {
    if (code == 0) return;
    if (auto* slot = find_slot(code)) slot->store(0, std::memory_order_release);
}

int32_t key_is_held(KeyCode code) {
    if (is_held(code)) return 1;
    const KeyCode alias = alias_of(code);
    return alias != 0 && is_held(alias) ? 1 : 0;
}

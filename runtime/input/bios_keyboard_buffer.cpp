// The BIOS keyboard buffer: a 16-slot ring in conventional memory with one writer, one reader.
#include "runtime/input/bios_keyboard_buffer.h"

#include "platform/x11_window.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/thread_wakes.h"

#include <atomic>
#include <deque>

namespace {

// Layout, as the PC BIOS keeps it (offsets into conventional memory):
//   0x41A  head: offset of the oldest key, relative to 0x400; 0x41B is 0
//   0x41C  tail: offset of the next free slot, relative to 0x400; 0x41D is 0
//   0x41E-0x43D  16 slots of two bytes, character then scan code
// Head and tail run over 0x1E, 0x20, ..., 0x3C and wrap back to 0x1E. The buffer is empty
// when they are equal and full when advancing the tail would reach the head, so it holds at
// most 15 keys. Only the window side moves the tail and only the module side the head; a
// slot is filled before the tail is published (release) and read after the tail is loaded
// (acquire), and read before the head is published past it.
constexpr std::size_t bios_area = 0x400;
constexpr std::size_t head_offset = 0x41A;
constexpr std::size_t tail_offset = 0x41C;
constexpr uint8_t first_slot = 0x1E;
constexpr uint8_t last_slot = 0x3C;

std::atomic_ref<uint8_t> memory_byte(std::size_t offset) {
    return std::atomic_ref<uint8_t>(conventional_memory[offset]);
}

constexpr uint8_t next_slot(uint8_t slot) {
    return slot == last_slot ? first_slot : static_cast<uint8_t>(slot + 2);
}

// Keys typed faster than the program reads them (a paste, a burst of 200 keys) wait here in
// order, outside conventional memory, so the buffer keeps its 15-key layout. The queue is the
// window side's alone; waiting.count tells the module side that keys wait.
struct WaitingKey {
    BiosKey key;
    uint64_t number; // counts the keys that ever waited, from 1
};
struct WaitingKeys {
    std::deque<WaitingKey> keys;
    std::atomic<std::size_t> count{0};
    // Written by the window side: the number of the last key that began to wait.
    std::atomic<uint64_t> last_number{0};
    // Written by the module side when it clears the buffer: waiting keys up to this number are
    // dropped.
    std::atomic<uint64_t> dropped_through_number{0};
};
WaitingKeys waiting;

bool store_in_buffer(BiosKey key) {
    const uint8_t tail = memory_byte(tail_offset).load(std::memory_order_relaxed);
    const uint8_t advanced = next_slot(tail);
    if (advanced == memory_byte(head_offset).load(std::memory_order_acquire)) return false;
    memory_byte(bios_area + tail).store(key.character, std::memory_order_relaxed);
    memory_byte(bios_area + tail + 1).store(key.scan_code, std::memory_order_relaxed);
    memory_byte(tail_offset).store(advanced, std::memory_order_release);
    return true;
}

} // namespace

void bios_keyboard_buffer_reset() {
    waiting.keys.clear();
    waiting.count.store(0);
    for (std::size_t offset : {head_offset, tail_offset}) {
        memory_byte(offset).store(first_slot, std::memory_order_release);
        memory_byte(offset + 1).store(0, std::memory_order_release);
    }
}

bool bios_keyboard_buffer_put(BiosKey key) {
    bios_keyboard_buffer_refill();
    if (waiting.keys.empty() && store_in_buffer(key)) return true;
    const uint64_t number = waiting.last_number.load(std::memory_order_relaxed) + 1;
    waiting.keys.push_back({key, number});
    waiting.last_number.store(number, std::memory_order_release);
    waiting.count.store(waiting.keys.size(), std::memory_order_release);
    return false;
}

void bios_keyboard_buffer_refill() {
    if (waiting.keys.empty()) return;
    const uint64_t dropped_through = waiting.dropped_through_number.load(std::memory_order_acquire);
    while (!waiting.keys.empty() && waiting.keys.front().number <= dropped_through)
        waiting.keys.pop_front();
    const std::size_t waited = waiting.keys.size();
    while (!waiting.keys.empty() && store_in_buffer(waiting.keys.front().key))
        waiting.keys.pop_front();
    waiting.count.store(waiting.keys.size(), std::memory_order_release);
    if (waiting.keys.size() != waited) module_wake.notify();
}

std::optional<BiosKey> bios_keyboard_buffer_take() {
    const uint8_t head = memory_byte(head_offset).load(std::memory_order_relaxed);
    if (head == memory_byte(tail_offset).load(std::memory_order_acquire)) return std::nullopt;
    const BiosKey key{memory_byte(bios_area + head).load(std::memory_order_relaxed),
                      memory_byte(bios_area + head + 1).load(std::memory_order_relaxed)};
    memory_byte(head_offset).store(next_slot(head), std::memory_order_release);
    if (waiting.count.load(std::memory_order_acquire) != 0) platform::wake_window_thread();
    return key;
}

void bios_keyboard_buffer_clear() {
    waiting.dropped_through_number.store(waiting.last_number.load(std::memory_order_acquire),
                                         std::memory_order_release);
    if (waiting.count.load(std::memory_order_acquire) != 0) platform::wake_window_thread();
    memory_byte(head_offset)
        .store(memory_byte(tail_offset).load(std::memory_order_acquire), std::memory_order_release);
    memory_byte(head_offset + 1).store(0, std::memory_order_relaxed);
    memory_byte(tail_offset + 1).store(0, std::memory_order_relaxed);
}

// A ring of small entries between one writer thread and one reader thread that, when full,
// drops its oldest entry to make room for the new one.
#pragma once

#include "platform/invariant_check.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>

// Each declaration names its writer and reader threads. At most capacity entries wait.
//
// The indexes count entries ever written and ever taken; they wrap at 2^32, onto the same
// slots since the slot count is a power of two (a slot is its index mod slot_count). The
// writer stores the slot, then publishes the write index with release; the reader loads it
// with acquire before reading the slot. A full ring drops its oldest entry by moving the read
// index on, which the reader moves too, so both move it with compare-and-exchange: the reader
// reads a slot first and keeps the entry only when its exchange succeeds, which means the
// writer did not drop that entry (and perhaps reuse its slot) meanwhile. Entries are atomics
// for that reason: a slot may be read while it is written, and the read is then thrown away.
template <typename Entry, uint32_t slot_count, uint32_t capacity = slot_count>
class DropOldestRing {
    static_assert(std::has_single_bit(slot_count), "indexes must wrap onto the same slots");
    static_assert(capacity >= 1 && capacity <= slot_count);
    static_assert(std::atomic<Entry>::is_always_lock_free, "entries must be lock-free atomics");

  public:
    // Writer side.
    void push(Entry entry) {
        const uint32_t write = write_index_.load(std::memory_order_relaxed);
        uint32_t read = read_index_.load(std::memory_order_acquire);
        while (write - read >= capacity) {
            // A failed exchange means the reader took an entry: there may be room now.
            if (read_index_.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel,
                                                  std::memory_order_acquire))
                break;
        }
        // The reader only moves the read index on, so the room made above stays made.
        CHECK_INVARIANT(write - read_index_.load(std::memory_order_acquire) < capacity);
        entries_[write % slot_count].store(entry, std::memory_order_relaxed);
        write_index_.store(write + 1, std::memory_order_release);
    }

    // Writer side: the newest entry still waiting. The writer stored it itself; a reader that
    // takes it at this moment only makes it count as waiting a little longer.
    std::optional<Entry> newest_waiting() const {
        const uint32_t write = write_index_.load(std::memory_order_relaxed);
        if (write == read_index_.load(std::memory_order_acquire)) return std::nullopt;
        return entries_[(write - 1) % slot_count].load(std::memory_order_relaxed);
    }

    // Reader side: the oldest waiting entry, or nothing when none waits.
    std::optional<Entry> take() {
        uint32_t read = read_index_.load(std::memory_order_acquire);
        for (;;) {
            if (read == write_index_.load(std::memory_order_acquire)) return std::nullopt;
            const Entry entry = entries_[read % slot_count].load(std::memory_order_relaxed);
            if (read_index_.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel,
                                                  std::memory_order_acquire))
                return entry;
        }
    }

    // Reader side.
    uint32_t waiting() const {
        const uint32_t read = read_index_.load(std::memory_order_acquire);
        return write_index_.load(std::memory_order_acquire) - read;
    }

    // Reader side: drops every waiting entry. Retried while the writer drops entries, so the
    // ring ends empty as the writer last left it; an entry written meanwhile is kept or dropped
    // whole.
    void clear() {
        uint32_t read = read_index_.load(std::memory_order_acquire);
        while (!read_index_.compare_exchange_weak(
            read, write_index_.load(std::memory_order_acquire), std::memory_order_acq_rel,
            std::memory_order_acquire)) {
        }
    }

  private:
    std::atomic<Entry> entries_[slot_count]{};
    std::atomic<uint32_t> write_index_{0};
    std::atomic<uint32_t> read_index_{0};
};

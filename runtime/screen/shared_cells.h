// Stores into pages the display thread may be reading: cursor fields, cells, pixels, palettes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Whether pages were written since the last announce_page_writes. Writer and reader: the
// module thread only; every store into page storage sets it, announce_page_writes reads and
// clears it. The display thread never reads it: it hears of writes through display_wake. It
// stays in this header because store_shared, inlined at every page store, sets it: a relaxed
// store costs no more than the page store itself, so pages can be written cell by cell.
struct PageWriteMark {
    std::atomic<bool> written{false};
};
inline PageWriteMark page_write_mark;

// The frame builder reads every word of the shown page with relaxed atomic loads (whole
// aligned 64-bit words where it can), so the module thread stores them with relaxed atomic
// stores. Only the module thread writes, so it may read its own pages with plain loads.
template <typename T>
void store_shared(T& word, T value) {
    std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
    page_write_mark.written.store(true, std::memory_order_relaxed);
}

// Module thread, after a statement and before it waits: wakes the display thread when pages
// were written since the last call. The wake-up is a release the display thread acquires, so
// the frame it then builds sees every store made before it.
void announce_page_writes();

// memmove of byte_count bytes into shared storage: aligned 64-bit words, single bytes at the
// edges, copied in the direction that keeps an overlapping source intact.
void copy_shared_bytes_into(uint8_t* destination, const uint8_t* source, std::size_t byte_count);

// Stores cell_count copies of the two-byte cell (character low, attribute high) from `first`.
void fill_shared_cells(uint8_t* first, uint16_t cell, std::size_t cell_count);

// Relaxed atomic copies and fills of shared page storage, a word at a time.
#include "runtime/screen/shared_cells.h"

#include "runtime/core/thread_wakes.h"

#include <cstring>

namespace {

constexpr std::size_t word_bytes = 8;

bool word_aligned(const uint8_t* at) {
    return reinterpret_cast<uintptr_t>(at) % word_bytes == 0;
}

void store_word(uint8_t* at, uint64_t word) {
    store_shared(*reinterpret_cast<uint64_t*>(at), word);
}

uint64_t read_word(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, word_bytes);
    return word;
}

// Each word is read whole before it is stored, so a destination below its source may overlap.
void copy_forward(uint8_t* destination, const uint8_t* source, std::size_t byte_count) {
    std::size_t done = 0;
    for (; done < byte_count && !word_aligned(destination + done); ++done)
        store_shared(destination[done], source[done]);
    // Four words read before four are stored: fewer loop steps per store, and still safe for
    // a destination below its source.
    for (; done + 4 * word_bytes <= byte_count; done += 4 * word_bytes) {
        const uint64_t w0 = read_word(source + done), w1 = read_word(source + done + 8),
                       w2 = read_word(source + done + 16), w3 = read_word(source + done + 24);
        store_word(destination + done, w0);
        store_word(destination + done + 8, w1);
        store_word(destination + done + 16, w2);
        store_word(destination + done + 24, w3);
    }
    for (; done + word_bytes <= byte_count; done += word_bytes)
        store_word(destination + done, read_word(source + done));
    for (; done < byte_count; ++done)
        store_shared(destination[done], source[done]);
}

// The mirror image, for a destination above an overlapping source.
void copy_backward(uint8_t* destination, const uint8_t* source, std::size_t byte_count) {
    std::size_t left = byte_count;
    for (; left > 0 && !word_aligned(destination + left); --left)
        store_shared(destination[left - 1], source[left - 1]);
    for (; left >= word_bytes; left -= word_bytes)
        store_word(destination + left - word_bytes, read_word(source + left - word_bytes));
    for (; left > 0; --left)
        store_shared(destination[left - 1], source[left - 1]);
}

} // namespace

void copy_shared_bytes_into(uint8_t* destination, const uint8_t* source, std::size_t byte_count) {
    if (destination <= source || destination >= source + byte_count)
        copy_forward(destination, source, byte_count);
    else
        copy_backward(destination, source, byte_count);
}

void fill_shared_cells(uint8_t* first, uint16_t cell, std::size_t cell_count) {
    if (reinterpret_cast<uintptr_t>(first) % 2 != 0) {
        // Storage a program handed over may be odd: fill it a byte at a time.
        for (std::size_t at = 0; at < cell_count; ++at) {
            store_shared(first[2 * at], static_cast<uint8_t>(cell));
            store_shared(first[2 * at + 1], static_cast<uint8_t>(cell >> 8));
        }
        return;
    }
    auto* cells = reinterpret_cast<uint16_t*>(first);
    std::size_t done = 0;
    for (; done < cell_count && !word_aligned(first + 2 * done); ++done)
        store_shared(cells[done], cell);
    const uint64_t four_cells = uint64_t{cell} * 0x0001000100010001;
    for (; done + 4 <= cell_count; done += 4)
        store_word(first + 2 * done, four_cells);
    for (; done < cell_count; ++done)
        store_shared(cells[done], cell);
}

void announce_page_writes() {
    if (!page_write_mark.written.load(std::memory_order_relaxed)) return;
    page_write_mark.written.store(false, std::memory_order_relaxed);
    display_wake.notify();
}

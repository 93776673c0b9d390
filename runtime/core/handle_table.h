// HandleTable: the runtime's row table, rows numbered from 1 that never move.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

// Layout. Each row is a slot of row_bytes caller bytes followed by an 8-byte tag:
//
//     slot = [ row_bytes bytes of caller data ][ tag: int64 ]      slot_bytes = row_bytes + 8
//
// The tag holds the row's own number while the row is in use and 0 while it is free. Slots are
// cut in order from zero-filled blocks; the first block holds 1 row and each further block
// 2n + 1 rows, n being the capacity of the block before it (1, 3, 7, 15 ...). Blocks are never
// moved or freed before table_destroy, so a row's address never changes.
//
// index[n] is the address of row n (entry 0 holds nothing). The index starts empty; when a new
// row number exceeds its capacity c it is replaced by a copy with 2c + 2 entries (capacity
// 2c + 1). free_stack[1..free_top] holds freed row numbers, most recent on top, and grows the
// same way. A replaced stack is kept as retired_free_stack until the next growth. A replaced
// index becomes retired_index and keeps, in its unused entry 0, the index retired before it:
// every index stays allocated until table_destroy, so a lock-free reader that loaded an index
// pointer just before a growth reads valid memory however long it takes.
//
// Locks: a table made by table_create_locked may be used from several threads. table_add holds
// the add lock throughout and takes the free lock inside it to pop a freed row; table_free
// holds only the free lock; table_get takes none. The order is always add then free. The words
// table_get reads without a lock (index, highest_row) are atomics: highest_row is published
// with release after the row's tag and index entry are written.
struct HandleTable {
    uint64_t row_bytes = 0;
    uint64_t slot_bytes = 0;

    uint8_t* current_block = nullptr;
    int64_t rows_used_in_block = 0;
    int64_t block_capacity = 0;
    // A block holds 2^(k+1) - 1 rows, so 64 blocks outnumber any row count that fits in memory.
    static constexpr int max_blocks = 64;
    uint8_t* blocks[max_blocks] = {};
    int block_count = 0;

    std::atomic<int64_t> highest_row{0};

    std::atomic<uint8_t**> index{nullptr};
    int64_t index_capacity = 0;
    uint8_t** retired_index = nullptr;

    int64_t* free_stack = nullptr;
    int64_t free_top = 0;
    int64_t free_capacity = 0;
    int64_t* retired_free_stack = nullptr;

    std::optional<std::mutex> add_lock;
    std::optional<std::mutex> free_lock;
};

// A table of rows of row_bytes bytes; nullptr when it cannot be allocated.
HandleTable* table_create(uint64_t row_bytes);
// The same, with an add lock and a free lock for use from several threads.
HandleTable* table_create_locked(uint64_t row_bytes);

// The number of a row whose row_bytes bytes are zero: the most recently freed row if any, else
// a new one. 0 when memory for a new block or a larger index cannot be had (after the alert
// boxes for a failed block).
int64_t table_add(HandleTable* table);

// -1 when the row was freed; 0 when the number is out of range, the row is already free, or the
// free stack could not grow (the row then stays in use).
int32_t table_free(HandleTable* table, int64_t row);

// The row's address, or nullptr when the number is out of range or the row is free.
void* table_get(const HandleTable* table, int64_t row);

// The number of the row at this address, read from its tag (0 for a free row).
int64_t table_row_number(const HandleTable* table, const void* row_address);

// Frees every block, the index, the free stack and the table itself.
void table_destroy(HandleTable* table);

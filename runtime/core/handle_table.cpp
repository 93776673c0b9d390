// Row tables: adding, freeing and finding rows that never move.
#include "runtime/core/handle_table.h"

#include "runtime/core/errors.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t tag_bytes = 8;

// Uses memcpy rather than a cast, because the tag follows row_bytes caller bytes and is only
// 8-aligned when row_bytes is a multiple of 8.
int64_t read_tag(const HandleTable* table, const uint8_t* row) {
    int64_t tag = 0;
    std::memcpy(&tag, row + table->row_bytes, sizeof tag);
    return tag;
}

void write_tag(const HandleTable* table, uint8_t* row, int64_t tag) {
    std::memcpy(row + table->row_bytes, &tag, sizeof tag);
}

HandleTable* new_table(uint64_t row_bytes) {
    // Refuses sizes whose slot_bytes would wrap. The table starts with no blocks, no index and no
    // free stack; the first adds and frees create them.
    if (row_bytes > UINT64_MAX - tag_bytes) return nullptr;
    auto* table = new (std::nothrow) HandleTable;
    if (table == nullptr) return nullptr;
    table->row_bytes = row_bytes;
    table->slot_bytes = row_bytes + tag_bytes;
    return table;
}

// Entry 0 of an index never names a row, so a retired index keeps the one retired before it
// there. Every replaced index thus stays allocated until table_destroy: a lock-free reader that
// loaded an index just before one growth may still be reading it during the next.
uint8_t** chained_retired_index(uint8_t** index) {
    return reinterpret_cast<uint8_t**>(index[0]);
}

bool grow_index(HandleTable* table) {
    const int64_t capacity = table->index_capacity;
    // Capacities go 0, 1, 3, 7, 15. The array gets one extra entry because entry 0 is never a row.
    const int64_t new_capacity = 2 * capacity + 1;
    auto** grown = static_cast<uint8_t**>(
        std::calloc(static_cast<std::size_t>(new_capacity) + 1, sizeof(uint8_t*)));
    if (grown == nullptr) return false;
    uint8_t** old = table->index.load(std::memory_order_relaxed);
    if (old != nullptr) {
        // Only entries 1 to capacity exist in the old index. The newer entries stay null from
        // calloc until rows are added.
        std::memcpy(grown + 1, old + 1, static_cast<std::size_t>(capacity) * sizeof(uint8_t*));
        old[0] = reinterpret_cast<uint8_t*>(table->retired_index);
        table->retired_index = old;
    }
    // Stored with release only after the copy, so a reader that loads the new index sees every
    // address the old one held.
    table->index.store(grown, std::memory_order_release);
    table->index_capacity = new_capacity;
    return true;
}

bool grow_free_stack(HandleTable* table) {
    const int64_t capacity = table->free_capacity;
    const int64_t new_capacity = 2 * capacity + 1;
    auto* grown = static_cast<int64_t*>(
        std::calloc(static_cast<std::size_t>(new_capacity) + 1, sizeof(int64_t)));
    if (grown == nullptr) return false;
    // Copies only the live part, entries 1 to free_top.
    if (table->free_stack != nullptr)
        std::memcpy(grown + 1, table->free_stack + 1,
                    static_cast<std::size_t>(table->free_top) * sizeof(int64_t));
    // The stack is only touched under the free lock, so the array retired before can go now.
    std::free(table->retired_free_stack);
    table->retired_free_stack = table->free_stack;
    table->free_stack = grown;
    table->free_capacity = new_capacity;
    return true;
}

bool add_block(HandleTable* table) {
    const int64_t capacity = 2 * table->block_capacity + 1;
    // Larger than any object may be: fail here rather than ask the allocator.
    const bool too_large = table->slot_bytes > PTRDIFF_MAX / static_cast<uint64_t>(capacity);
    void* block = nullptr;
    if (table->block_count < HandleTable::max_blocks && !too_large)
        block = std::calloc(static_cast<std::size_t>(capacity), table->slot_bytes);
    // When all 64 blocks are in use or the size check failed, block stays null and this same path
    // reports the failure; table_add then returns 0.
    if (block == nullptr) {
        alert_text("list_add: failed to allocate new buffer, structure size:");
        alert_number(static_cast<int32_t>(table->slot_bytes));
        return false;
    }
    table->current_block = static_cast<uint8_t*>(block);
    table->blocks[table->block_count++] = table->current_block;
    table->block_capacity = capacity;
    // New slots are taken from the start of the block in order, and calloc leaves their caller
    // bytes zero.
    table->rows_used_in_block = 0;
    return true;
}

int64_t reuse_freed_row(HandleTable* table) {
    std::optional<std::lock_guard<std::mutex>> hold_free;
    if (table->free_lock) hold_free.emplace(*table->free_lock);
    // Row numbers start at 1, so 0 can mean that there is no freed row to reuse.
    if (table->free_top == 0) return 0;
    const int64_t row = table->free_stack[table->free_top--];
    uint8_t* address = table->index.load(std::memory_order_relaxed)[row];
    // Only the caller bytes are cleared. Writing the tag back to the row number marks the row in
    // use again, so table_get finds it.
    std::memset(address, 0, table->row_bytes);
    write_tag(table, address, row);
    return row;
}

int64_t add_new_row(HandleTable* table) {
    // On the first add, row 1 exceeds index capacity 0, so the index grows to 1 and a 1-row block
    // is made. The second add grows the index to 3 and adds a 3-row block.
    const int64_t row = table->highest_row.load(std::memory_order_relaxed) + 1;
    if (row > table->index_capacity && !grow_index(table)) return 0;
    if (table->rows_used_in_block == table->block_capacity && !add_block(table)) return 0;
    uint8_t* address = table->current_block +
                       static_cast<uint64_t>(table->rows_used_in_block++) * table->slot_bytes;
    write_tag(table, address, row);
    table->index.load(std::memory_order_relaxed)[row] = address;
    // Published last, with release: a reader that sees the new highest_row through row_address's
    // acquire load also sees the tag and index entry written above.
    table->highest_row.store(row, std::memory_order_release);
    return row;
}

// The row's address when the number names a row ever handed out, else nullptr.
uint8_t* row_address(const HandleTable* table, int64_t row) {
    // Numbers past highest_row were never handed out. A free row is still found here, and callers
    // reject it by its zero tag.
    if (row < 1 || row > table->highest_row.load(std::memory_order_acquire)) return nullptr;
    return table->index.load(std::memory_order_acquire)[row];
}

} // namespace

HandleTable* table_create(uint64_t row_bytes) {
    return new_table(row_bytes);
}

HandleTable* table_create_locked(uint64_t row_bytes) {
    HandleTable* table = new_table(row_bytes);
    if (table != nullptr) {
        table->add_lock.emplace();
        table->free_lock.emplace();
    }
    return table;
}

int64_t table_add(HandleTable* table) {
    std::optional<std::lock_guard<std::mutex>> hold_add;
    // Held across both the reuse attempt and the new row, so two adders cannot take the same
    // number. The free lock is taken inside it, keeping the add-then-free order.
    if (table->add_lock) hold_add.emplace(*table->add_lock);
    // free_top changes only under the free lock; reuse_freed_row looks again under it.
    if (const int64_t row = reuse_freed_row(table); row != 0) return row;
    return add_new_row(table);
}

int32_t table_free(HandleTable* table, int64_t row) {
    std::optional<std::lock_guard<std::mutex>> hold_free;
    if (table->free_lock) hold_free.emplace(*table->free_lock);
    uint8_t* address = row_address(table, row);
    // A zero tag means the row is already free, so a double free returns 0 and the row is not
    // pushed twice.
    if (address == nullptr || read_tag(table, address) == 0) return 0;
    if (table->free_top == table->free_capacity && !grow_free_stack(table)) return 0;
    table->free_stack[++table->free_top] = row;
    write_tag(table, address, 0);
    return -1;
}

void* table_get(const HandleTable* table, int64_t row) {
    uint8_t* address = row_address(table, row);
    if (address == nullptr || read_tag(table, address) == 0) return nullptr;
    return address;
}

int64_t table_row_number(const HandleTable* table, const void* row_address) {
    // Reads the 8 bytes right after row_bytes, so the address must be one that this table handed
    // out.
    return read_tag(table, static_cast<const uint8_t*>(row_address));
}

void table_destroy(HandleTable* table) {
    if (table == nullptr) return;
    for (int block = 0; block < table->block_count; ++block)
        std::free(table->blocks[block]);
    // Walks the chain kept in entry 0 of each retired index, newest first. The current index is
    // not in the chain and is freed after it.
    for (uint8_t** retired = table->retired_index; retired != nullptr;) {
        uint8_t** before = chained_retired_index(retired);
        std::free(retired);
        retired = before;
    }
    std::free(table->index.load());
    std::free(table->free_stack);
    std::free(table->retired_free_stack);
    delete table;
}

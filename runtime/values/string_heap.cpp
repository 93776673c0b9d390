// The StringHeap: bump allocation of heap strings, the fill point, compaction and growth.
#include "platform/invariant_check.h"
#include "runtime/values/detail/string_storage.h"

#include <algorithm>
#include <cstring>

namespace string_storage {

namespace {

constexpr uint64_t initial_block_size = 1048576;

// Strings whose gap to the cursor is this small or smaller stay where they are: moving them
// would gain too little.
constexpr uint64_t tolerated_gap = heap_headroom;

// Slides live strings down over the holes, and squeezes the freed entries out of the list on
// the same walk: the list then stays as short as the number of live strings, which keeps the
// next compaction's walk short too.
void slide_strings_down() {
    DescriptorList& list = storage.heap.list;
    uint8_t* cursor = storage.heap.block;
    uint32_t live = 0;
    storage.heap.fill_point = 0;
    for (uint32_t i = 0; i < list.fill; ++i) {
        StringDesc* s = list.entries[i];
        if (s == freed_entry) continue;
        if (static_cast<uint64_t>(s->text - cursor) > tolerated_gap) {
            std::memmove(cursor, s->text, static_cast<std::size_t>(s->length));
            s->text = cursor;
        }
        cursor = s->text + s->length;
        storage.heap.fill_point = static_cast<uint64_t>(cursor - storage.heap.block);
        s->list_index = live;
        list.entries[live++] = s;
    }
    list.fill = live;
}

void grow_block(uint64_t request) {
    const uint64_t new_size = 2 * storage.heap.block_size + request;
    const uintptr_t old_base = reinterpret_cast<uintptr_t>(storage.heap.block);
    auto* grown = static_cast<uint8_t*>(reallocate_block(storage.heap.block, new_size));
    if (!grown) raise_out_of_memory(error_heap_block);
    // The old block is gone: re-point through integer offsets, never through the old pointer.
    for (uint32_t i = 0; i < storage.heap.list.fill; ++i) {
        StringDesc* s = storage.heap.list.entries[i];
        if (s == freed_entry) continue;
        s->text = grown + (reinterpret_cast<uintptr_t>(s->text) - old_base);
    }
    storage.heap.block = grown;
    storage.heap.block_size = new_size;
}

} // namespace

void allocate_heap() {
    storage.heap.block = static_cast<uint8_t*>(reallocate_block(nullptr, initial_block_size));
    if (!storage.heap.block) raise_out_of_memory(error_heap_block);
    storage.heap.block_size = initial_block_size;
    storage.heap.fill_point = 0;
}

// After compaction the fill point plus the request fits: either twice the fill point plus the
// request (and headroom) is below the block size, or the block grows by more than the request.
void heap_compact(uint64_t request) {
    if (storage.heap.list.fill > 0) slide_strings_down();
    if (2 * storage.heap.fill_point + request + heap_headroom >= storage.heap.block_size)
        grow_block(request);
}

void heap_unlist(StringDesc* s) {
    DescriptorList& list = storage.heap.list;
    CHECK_INVARIANT(sits_at_its_list_index(list, s));
    list.entries[s->list_index] = freed_entry;
    while (list.fill > 0 && list.entries[list.fill - 1] == freed_entry)
        --list.fill;
    if (list.fill == 0) {
        storage.heap.fill_point = 0;
        return;
    }
    const StringDesc* last = list.entries[list.fill - 1];
    const uint64_t end = static_cast<uint64_t>(last->text - storage.heap.block) + last->length;
    storage.heap.fill_point = std::min(end + heap_headroom, storage.heap.block_size);
}

} // namespace string_storage

using string_storage::error_heap_block;
using string_storage::heap_compact;
using string_storage::heap_headroom;
using string_storage::list_append;
using string_storage::max_string_length;
using string_storage::raise_out_of_memory;
using string_storage::storage;
using string_storage::take_descriptor;
using string_storage::temp_list_append;

StringDesc* string_new(uint32_t size, bool temporary) {
    if (size > max_string_length) raise_out_of_memory(error_heap_block);
    const uint64_t reserved = uint64_t{size} + heap_headroom;
    if (storage.heap.fill_point + reserved > storage.heap.block_size) heap_compact(reserved);
    StringDesc* s = take_descriptor();
    s->length = static_cast<int32_t>(size);
    s->text = storage.heap.block + storage.heap.fill_point;
    storage.heap.fill_point += reserved;
    list_append(storage.heap.list, s);
    if (temporary) temp_list_append(s);
    return s;
}

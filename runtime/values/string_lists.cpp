// The heap and conventional lists' growth, and the TempList with the statement-end cleanup.
#include "platform/invariant_check.h"
#include "runtime/values/detail/string_storage.h"

#include <cstring>

namespace string_storage {

namespace {

StringDesc** allocate_entries(StringDesc** entries, uint64_t capacity, int32_t error) {
    // capacity + 1 slots; a capacity past 32 bits could not be indexed, so it is out of memory.
    if (capacity >= UINT32_MAX) raise_out_of_memory(error);
    auto* grown = static_cast<StringDesc**>(
        reallocate_block(entries, sizeof(StringDesc*) * static_cast<std::size_t>(capacity + 1)));
    if (!grown) raise_out_of_memory(error);
    return grown;
}

void set_up_list(DescriptorList& list, int32_t error) {
    list.growth_error = error;
    list.capacity = initial_list_capacity;
    list.entries = allocate_entries(nullptr, initial_list_capacity, error);
    std::memset(list.entries, 0, sizeof(StringDesc*) * (initial_list_capacity + 1));
}

// Squeezes out freed entries, keeping order; doubles the list when it stays at least half full.
void grow_list(DescriptorList& list) {
    uint32_t live = 0;
    for (uint32_t i = 0; i < list.fill; ++i) {
        StringDesc* s = list.entries[i];
        if (s == freed_entry) continue;
        s->list_index = live;
        list.entries[live++] = s;
    }
    list.fill = live;
    if (live < list.capacity / 2) return;
    const uint64_t doubled = uint64_t{list.capacity} * 2;
    list.entries = allocate_entries(list.entries, doubled, list.growth_error);
    list.capacity = static_cast<uint32_t>(doubled);
}

} // namespace

void list_append(DescriptorList& list, StringDesc* s) {
    if (list.fill > list.capacity) grow_list(list);
    s->list_index = list.fill;
    list.entries[list.fill++] = s;
}

void temp_list_append(StringDesc* s) {
    if (storage.temp_list.fill > storage.temp_list.capacity) {
        const uint64_t doubled = uint64_t{storage.temp_list.capacity} * 2;
        storage.temp_list.entries =
            allocate_entries(storage.temp_list.entries, doubled, error_temp_list);
        storage.temp_list.capacity = static_cast<uint32_t>(doubled);
    }
    s->temp_index = storage.temp_list.fill;
    s->temporary = 1;
    storage.temp_list.entries[storage.temp_list.fill++] = s;
}

void temp_list_remove(StringDesc* s) {
    CHECK_INVARIANT(sits_at_its_temp_index(s));
    storage.temp_list.entries[s->temp_index] = freed_entry;
    // Slot 0 is never freed_entry, so this stops there at the latest.
    while (storage.temp_list.entries[storage.temp_list.fill - 1] == freed_entry)
        --storage.temp_list.fill;
}

void allocate_lists() {
    set_up_list(storage.heap.list, error_heap_list);
    set_up_list(storage.conventional_list, error_conventional_list);
    set_up_list(storage.temp_list, error_temp_list);
    storage.temp_list.fill = 1;
}

} // namespace string_storage

using string_storage::freed_entry;
using string_storage::storage;
using string_storage::temp_list_append;

void string_make_temporary(StringDesc* s) {
    if (!s->temporary) temp_list_append(s);
}

uint32_t temp_list_fill() {
    return storage.temp_list.fill;
}

void temp_cleanup(uint32_t base) {
    // Slot 0 is the sentinel: a base of 0 cleans down to it, never through it.
    const uint32_t floor = base > 0 ? base : 1;
    while (storage.temp_list.fill > floor) {
        StringDesc* s = storage.temp_list.entries[--storage.temp_list.fill];
        if (s != freed_entry) string_free(s);
    }
}

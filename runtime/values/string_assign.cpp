// string_assign: fixed-length fill, stealing a temporary's bytes, copying in place or relocating.
#include "platform/invariant_check.h"
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_ops.h"

#include <algorithm>
#include <cstring>

using string_storage::conventional_compact;
using string_storage::DescriptorList;
using string_storage::freed_entry;
using string_storage::heap_compact;
using string_storage::list_append;
using string_storage::release_descriptor;
using string_storage::sits_at_its_list_index;
using string_storage::sits_at_its_temp_index;
using string_storage::storage;
using string_storage::write_segment_slot;

namespace {

// The area a growing destination lives in: the heap block or the DataSegment's string area.
// `limit` is the offset from `base` that strings may not pass (block size or slot top).
struct GrowthArea {
    DescriptorList& list;
    uint8_t* base;
    uint64_t limit;
};

GrowthArea area_of(const StringDesc* s) {
    if (s->in_conventional)
        return {storage.conventional_list, storage.segment.start, storage.segment.slot_top};
    return {storage.heap.list, storage.heap.block, storage.heap.block_size};
}

uint64_t offset_in(const GrowthArea& area, const uint8_t* text) {
    return static_cast<uint64_t>(text - area.base);
}

void set_area_fill(const StringDesc* s, uint64_t fill) {
    if (s->in_conventional)
        storage.segment.string_fill = static_cast<uint32_t>(fill);
    else
        storage.heap.fill_point = fill;
}

void assign_fixed(StringDesc* dest, const StringDesc* src) {
    const int32_t copied = std::min(src->length, dest->length);
    std::memmove(dest->text, src->text, static_cast<std::size_t>(copied));
    std::memset(dest->text + copied, ' ', static_cast<std::size_t>(dest->length - copied));
}

bool can_steal(const StringDesc* dest, const StringDesc* src) {
    return src->temporary && !src->fixed && !src->read_only &&
           src->in_conventional == dest->in_conventional;
}

// dest takes over src's bytes and src's place in the list, which keeps the list in order.
void steal(StringDesc* dest, StringDesc* src) {
    DescriptorList& list = dest->in_conventional ? storage.conventional_list : storage.heap.list;
    CHECK_INVARIANT(sits_at_its_list_index(list, dest));
    CHECK_INVARIANT(sits_at_its_list_index(list, src));
    CHECK_INVARIANT(sits_at_its_temp_index(src));
    list.entries[dest->list_index] = freed_entry;
    list.entries[src->list_index] = dest;
    dest->list_index = src->list_index;
    storage.temp_list.entries[src->temp_index] = freed_entry;
    if (src->temp_index + 1 == storage.temp_list.fill) --storage.temp_list.fill;
    dest->text = src->text;
    dest->length = src->length;
    release_descriptor(src);
    if (dest->conventional_slot) write_segment_slot(dest);
}

void copy_into(StringDesc* dest, const StringDesc* src) {
    std::memmove(dest->text, src->text, static_cast<std::size_t>(src->length));
    dest->length = src->length;
}

// Moves dest to the area's fill point, compacting (and for the heap growing) first if needed.
void relocate(StringDesc* dest, const StringDesc* src) {
    const uint64_t needed = static_cast<uint64_t>(src->length);
    if (dest->in_conventional) {
        CHECK_INVARIANT(sits_at_its_list_index(storage.conventional_list, dest));
        storage.conventional_list.entries[dest->list_index] = freed_entry;
        if (uint64_t{storage.segment.string_fill} + needed > storage.segment.slot_top)
            conventional_compact(needed);
        list_append(storage.conventional_list, dest);
        dest->text = storage.segment.start + storage.segment.string_fill;
        storage.segment.string_fill += static_cast<uint32_t>(needed);
    } else {
        CHECK_INVARIANT(sits_at_its_list_index(storage.heap.list, dest));
        storage.heap.list.entries[dest->list_index] = freed_entry;
        if (storage.heap.fill_point + needed > storage.heap.block_size) heap_compact(needed);
        list_append(storage.heap.list, dest);
        dest->text = storage.heap.block + storage.heap.fill_point;
        storage.heap.fill_point += needed;
    }
    // Compaction may have moved src: its text is read only now.
    std::memcpy(dest->text, src->text, static_cast<std::size_t>(needed));
    dest->length = src->length;
}

// A longer value: grow in place when nothing lies in the way, else relocate.
void grow(StringDesc* dest, const StringDesc* src) {
    const GrowthArea area = area_of(dest);
    const uint64_t new_end = offset_in(area, dest->text) + static_cast<uint64_t>(src->length);
    CHECK_INVARIANT(sits_at_its_list_index(area.list, dest));
    const uint32_t index = dest->list_index;
    uint32_t next = index + 1;
    while (next < area.list.fill && area.list.entries[next] == freed_entry)
        ++next;
    if (next < area.list.fill) {
        if (new_end <= offset_in(area, area.list.entries[next]->text))
            copy_into(dest, src);
        else
            relocate(dest, src);
        return;
    }
    // dest is the last live string of its area: the freed entries behind it can go.
    area.list.fill = index + 1;
    if (new_end > area.limit) {
        relocate(dest, src);
        return;
    }
    copy_into(dest, src);
    set_area_fill(dest, new_end);
}

} // namespace

StringDesc* string_assign(StringDesc* dest, StringDesc* src) {
    // Assigning a string to itself changes nothing, and must not release it.
    if (dest == src) return dest;
    if (dest->fixed) {
        assign_fixed(dest, src);
    } else if (can_steal(dest, src)) {
        steal(dest, src);
        return dest;
    } else if (src->length <= dest->length) {
        copy_into(dest, src);
    } else {
        grow(dest, src);
    }
    if (src->temporary) string_free(src);
    if (dest->conventional_slot) write_segment_slot(dest);
    return dest;
}

void string_assign_spaces(StringDesc* dest, int32_t count) {
    string_assign(dest, string_spaces(count));
}

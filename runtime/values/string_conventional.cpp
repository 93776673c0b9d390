// Conventional strings: the DataSegment's string area, its slots, list and compaction.
#include "platform/invariant_check.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_data_segment.h"

#include <cstring>

namespace string_storage {

namespace {

// Stores the value's low 16 bits low byte first and drops the rest. For example, 300 is written as
// the bytes 44 and 1.
void write_u16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Gives the distance of the text from the segment start. Text at start + 256 gives 256. It fits in
// 16 bits for any address inside the 65,536-byte segment.
uint32_t segment_offset_of(const uint8_t* text) {
    return static_cast<uint32_t>(text - storage.segment.start);
}

// The sum is taken in 64 bits so that a huge request cannot wrap past slot_top. With a fill of
// 65,000 and a slot_top of 65,520, a request of 520 fits and 521 does not.
bool request_fits(uint64_t request) {
    return uint64_t{storage.segment.string_fill} + request <= storage.segment.slot_top;
}

} // namespace

// Must run before any conventional string or slot is made. slot_top falls from 65,536 to 65,528
// and the zero area below the first slot is cleared.
void set_up_data_segment() {
    storage.segment.start = conventional_memory + data_segment_offset_in_conventional_memory;
    storage.segment.string_fill = data_segment_first_string_offset;
    storage.segment.slot_top = data_segment_size;
    // The reservation is a push of 8 zero bytes on the segment's stack.
    storage.segment.slot_top -= data_segment_zero_area_size;
    std::memset(storage.segment.start + storage.segment.slot_top, 0, data_segment_zero_area_size);
}

// Moves each live string down to the cursor in list order. Because the list is ascending by text,
// every move goes downwards, and memmove copes with the overlap. A moved string that owns a slot
// has its offset rewritten. Freed entries stay in the list; only string_fill is rebuilt, as the
// sum of the live lengths.
void conventional_compact(uint64_t request) {
    uint8_t* cursor = storage.segment.start + data_segment_first_string_offset;
    storage.segment.string_fill = data_segment_first_string_offset;
    for (uint32_t i = 0; i < storage.conventional_list.fill; ++i) {
        StringDesc* s = storage.conventional_list.entries[i];
        if (s == freed_entry) continue;
        if (s->text != cursor) {
            std::memmove(cursor, s->text, static_cast<std::size_t>(s->length));
            s->text = cursor;
            if (s->conventional_slot) write_segment_slot(s);
        }
        cursor += s->length;
        storage.segment.string_fill += static_cast<uint32_t>(s->length);
    }
    // The segment has a fixed size and cannot grow, so a request that still does not fit after
    // compaction is out of memory.
    if (!request_fits(request)) raise_out_of_memory(error_segment_strings);
}

// Needs 4 free bytes between string_fill and slot_top, and does not compact to find them. With a
// fill of 65,520 and a slot_top of 65,524, the slot is taken and slot_top becomes 65,520, which
// leaves the string area no more room.
void take_segment_slot(StringDesc* s, int32_t error) {
    if (storage.segment.slot_top < storage.segment.string_fill + 4) raise_out_of_memory(error);
    storage.segment.slot_top -= 4;
    s->conventional_slot = storage.segment.start + storage.segment.slot_top;
    s->conventional_slot_offset = static_cast<uint16_t>(storage.segment.slot_top);
    write_segment_slot(s);
}

// The slot keeps the 16-bit length and 16-bit offset that code addressing the segment reads.
void write_segment_slot(const StringDesc* s) {
    write_u16(s->conventional_slot, static_cast<uint32_t>(s->length));
    write_u16(s->conventional_slot + 2, segment_offset_of(s->text));
}

// Only a freed last entry shortens the list, and string_fill never moves back, so the freed bytes
// come back only through conventional_compact.
void conventional_unlist(StringDesc* s) {
    CHECK_INVARIANT(sits_at_its_list_index(storage.conventional_list, s));
    storage.conventional_list.entries[s->list_index] = freed_entry;
    if (s->list_index + 1 == storage.conventional_list.fill) --storage.conventional_list.fill;
}

} // namespace string_storage

using string_storage::conventional_compact;
using string_storage::error_segment_slots;
using string_storage::list_append;
using string_storage::request_fits;
using string_storage::storage;
using string_storage::take_descriptor;
using string_storage::take_segment_slot;
using string_storage::temp_list_append;

StringDesc* string_new_conventional(uint32_t size, bool temporary) {
    // Taking a descriptor does not touch the segment, so one check before it is enough.
    if (!request_fits(size)) conventional_compact(size);
    StringDesc* s = take_descriptor();
    s->length = static_cast<int32_t>(size);
    s->text = storage.segment.start + storage.segment.string_fill;
    storage.segment.string_fill += size;
    s->in_conventional = 1;
    // The slot is taken after string_fill has moved past the new bytes, so take_segment_slot's
    // check counts them.
    list_append(storage.conventional_list, s);
    if (temporary)
        temp_list_append(s);
    else
        take_segment_slot(s, error_segment_slots);
    return s;
}

uint8_t* data_segment() {
    return storage.segment.start;
}
uint32_t data_segment_string_fill() {
    return storage.segment.string_fill;
}
uint32_t data_segment_slot_top() {
    return storage.segment.slot_top;
}

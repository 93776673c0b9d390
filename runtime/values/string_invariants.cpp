// Walks the lists and checks every invariant the string storage relies on.
#include "runtime/values/string_invariants.h"

#include "runtime/values/detail/string_storage.h"

#include <cstdio>

using string_storage::DescriptorList;
using string_storage::freed_entry;
using string_storage::storage;

namespace {

// Writes the message and the entry index into *why when it is given, cut to 159 characters. It
// always returns false, so callers can return its result.
bool fail(std::string* why, const char* what, uint32_t index) {
    if (why) {
        char text[160];
        std::snprintf(text, sizeof text, "%s (entry %u)", what, index);
        *why = text;
    }
    return false;
}

// Reads back the two-byte, low-byte-first value that the slot writer stores.
uint32_t read_u16(const uint8_t* at) {
    return at[0] | (uint32_t{at[1]} << 8);
}

// Live entries in ascending, non-overlapping order inside [base, base + limit).
bool ordered_list_holds(const DescriptorList& list, const uint8_t* base, uint64_t limit,
                        bool conventional, std::string* why) {
    // Starting at base makes a first string that begins before its area count as out of order.
    const uint8_t* previous_end = base;
    for (uint32_t i = 0; i < list.fill; ++i) {
        const StringDesc* s = list.entries[i];
        if (s == freed_entry) continue;
        if (s->list_index != i) return fail(why, "list_index differs from the list position", i);
        if (s->length < 0) return fail(why, "negative length", i);
        if (s->fixed || s->read_only) return fail(why, "fixed or read-only string listed", i);
        if ((s->in_conventional != 0) != conventional)
            return fail(why, "string listed on the other kind's list", i);
        // Each text must start at or after the previous string's end. This rejects both an
        // unsorted list and overlapping strings.
        if (s->text < previous_end) return fail(why, "list out of order or overlapping", i);
        // The limit is the heap's fill point or the DataSegment's string_fill, so a string that
        // runs past the used part of its area fails.
        const uint64_t end = static_cast<uint64_t>(s->text - base) + s->length;
        if (end > limit) return fail(why, "string beyond its area", i);
        previous_end = s->text + s->length;
        // Only the low 16 bits of the length are compared, because that is all a slot can hold.
        if (s->conventional_slot &&
            (read_u16(s->conventional_slot) != (static_cast<uint32_t>(s->length) & 0xFFFF) ||
             read_u16(s->conventional_slot + 2) != static_cast<uint32_t>(s->text - base)))
            return fail(why, "slot does not match its string", i);
    }
    return true;
}

bool temp_list_holds(std::string* why) {
    // Entry 0 must be the null sentinel, so fill can never be below 1.
    if (storage.temp_list.fill < 1 || storage.temp_list.entries[0] != nullptr)
        return fail(why, "TempList sentinel damaged", 0);
    for (uint32_t i = 1; i < storage.temp_list.fill; ++i) {
        const StringDesc* s = storage.temp_list.entries[i];
        if (s == freed_entry) continue;
        if (!s->temporary || s->temp_index != i)
            return fail(why, "temp_index differs from the TempList position", i);
    }
    return true;
}

} // namespace

// The two bound checks run first. The && chain stops at the first failing check, so *why describes
// the first broken invariant.
bool string_invariants_hold(std::string* why) {
    if (storage.heap.fill_point > storage.heap.block_size)
        return fail(why, "storage.heap fill point beyond the block", 0);
    if (storage.segment.string_fill > storage.segment.slot_top)
        return fail(why, "DataSegment strings run into the slots", 0);
    return ordered_list_holds(storage.heap.list, storage.heap.block, storage.heap.fill_point, false,
                              why) &&
           ordered_list_holds(storage.conventional_list, storage.segment.start,
                              storage.segment.string_fill, true, why) &&
           temp_list_holds(why);
}

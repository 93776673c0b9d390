// Internal to the string unit: the descriptor pool, the StringHeap, the lists and the DataSegment.
#pragma once

#include "runtime/values/string_desc.h"

#include <cstddef>
#include <cstdint>

namespace string_storage {

// Fatal "Out of memory" numbers of the string unit (the box caption is the number minus 500).
inline constexpr int32_t error_free_stack = 508;
inline constexpr int32_t error_conventional_list = 509;
inline constexpr int32_t error_heap_list = 510;
inline constexpr int32_t error_temp_list = 511;
inline constexpr int32_t error_heap_block = 512;
inline constexpr int32_t error_segment_strings = 513;
inline constexpr int32_t error_segment_slots = 514;
inline constexpr int32_t error_fixed_slot = 515;

// Longest string a descriptor can describe: `length` is signed 32-bit. Asking for more is
// treated as the heap running out, never allowed to wrap.
inline constexpr uint64_t max_string_length = INT32_MAX;

// Bytes reserved behind each new heap string so that a longer assignment can grow in place.
inline constexpr uint32_t heap_headroom = 32;

// A list of descriptor pointers with a fill index. `entries` has capacity + 1 slots, so an
// append is allowed while fill <= capacity. A freed entry holds freed_entry until the list is
// squeezed. The heap and conventional lists are kept in ascending order of `text` (compaction
// walks them in that order) and each listed descriptor's list_index is its index here.
struct DescriptorList {
    StringDesc** entries = nullptr;
    uint32_t fill = 0;
    uint32_t capacity = 0;
    int32_t growth_error = 0; // raised when the list cannot grow
};
inline StringDesc* const freed_entry = reinterpret_cast<StringDesc*>(~uintptr_t{0});
inline constexpr uint32_t initial_list_capacity = 65535;

// What unlisting, relocating and stealing rely on: the descriptor sits at its list_index.
inline bool sits_at_its_list_index(const DescriptorList& list, const StringDesc* s) {
    return s->list_index < list.fill && list.entries[s->list_index] == s;
}

// StringHeap: one contiguous block; strings are bump-allocated at fill_point. Offsets are
// 64-bit so that no size sum can wrap.
struct StringHeap {
    uint8_t* block = nullptr;
    uint64_t block_size = 0;
    uint64_t fill_point = 0;
    DescriptorList list;
};
struct DataSegmentState {
    uint8_t* start = nullptr;
    uint32_t string_fill = 0;
    uint32_t slot_top = 0;
};

// The string unit's storage. Module thread only: strings are made, assigned and freed by the
// module's statements (the debugger client reads them on the same thread, from its hook).
struct StringStorage {
    StringHeap heap;
    DescriptorList conventional_list;
    // TempList: slot 0 is a zero sentinel that never holds a string, so the fill index starts
    // at 1 and temp_index 0 can mean "not temporary". It is never squeezed, only doubled.
    DescriptorList temp_list;
    DataSegmentState segment;
};
inline StringStorage storage;

// temp_cleanup lowers the fill before it frees the entry, so the slot is bounded by the
// list's capacity (entries has capacity + 1 slots), not by its fill.
inline bool sits_at_its_temp_index(const StringDesc* s) {
    return s->temp_index > 0 && s->temp_index <= storage.temp_list.capacity &&
           storage.temp_list.entries[s->temp_index] == s;
}

void* reallocate_block(void* block, std::size_t bytes);
// raise_error ends the process for the fatal numbers above; this says so to the compiler.
[[noreturn]] void raise_out_of_memory(int32_t number);

StringDesc* take_descriptor();
void release_descriptor(StringDesc* s);

// Appends to a heap or conventional list, squeezing or doubling it first when it is full.
void list_append(DescriptorList& list, StringDesc* s);
void temp_list_append(StringDesc* s);
// Takes a string off the TempList, so string_free can release a temporary too.
void temp_list_remove(StringDesc* s);

// Makes room for `request` more bytes at the fill point (may move every heap string).
void heap_compact(uint64_t request);
// Packs conventional strings down to offset 256; error 513 when `request` bytes still lack.
void conventional_compact(uint64_t request);
// Takes a 4-byte slot under the slot top for s and writes it; raises `error` when the slots
// would run into the strings.
void take_segment_slot(StringDesc* s, int32_t error);
void write_segment_slot(const StringDesc* s);

// Unlists a heap string and moves the fill point back to just after the last string still listed.
void heap_unlist(StringDesc* s);
void conventional_unlist(StringDesc* s);

// Start-up allocations, made once by string_storage_startup.
void allocate_descriptor_pool();
void allocate_heap();
void allocate_lists();
void set_up_data_segment();

} // namespace string_storage

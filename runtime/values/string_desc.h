// String descriptors and their life cycle: creation, temporaries, release, the permanent strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct FieldLink;

// StringDesc: one per text value. The text is a byte string: `length` bytes at `text`, any byte
// value allowed, no terminator. The fields and their order are fixed: other units and the
// debugger read descriptors field by field.
//
// Four kinds follow from the flags:
//   heap string          no flag: bytes in the StringHeap, listed on the heap list
//   conventional string  in_conventional: bytes in the DataSegment, on the conventional list;
//                        a permanent one owns a 4-byte slot (16-bit length, 16-bit offset)
//   read-only view       read_only (always temporary): `text` points at constant text
//   fixed-length string  fixed: `text` points into storage owned by somebody else; never
//                        moved, never listed, `length` never changes
//
// A string is consumable when it is temporary and neither fixed, read-only nor conventional:
// only then may an operation that receives it shorten, re-point or edit it in place.
// A descriptor fresh from the pool is all zero.
struct StringDesc {
    uint8_t* text;
    int32_t length;
    uint8_t in_conventional;
    uint8_t* conventional_slot;        // null unless the string owns a DataSegment slot
    uint16_t conventional_slot_offset; // segment offset of that slot
    uint32_t list_index;               // index in the heap list or in the conventional list
    uint8_t temporary;
    uint32_t temp_index; // index in the TempList; 0 = not on it (slot 0 is a sentinel)
    uint8_t fixed;
    uint8_t read_only;
    FieldLink* field_link; // set while the string is bound to a file's record buffer
};

// The binding of a string to a region of an open file's record buffer. The file services
// allocate it with new and keep their own list of bound strings; string_free unbinds the
// string through the function they install and deletes the record.
struct FieldLink {
    int32_t file_number;
    uint64_t file_identity; // which opening of that file number the binding belongs to
    int32_t region_length;
    int32_t region_offset;
};
using FieldUnbindFunction = void (*)(StringDesc* string, const FieldLink& link);
// Installs the file services' unbind function; returns the one it replaced.
FieldUnbindFunction set_field_unbind_function(FieldUnbindFunction function);

// The string's bytes, the one way code outside the string units reads a text: a view that holds
// until the string is next changed or the heap compacted. Empty for a null descriptor too.
inline std::string_view text_of(const StringDesc* string) {
    if (string == nullptr || string->text == nullptr || string->length <= 0) return {};
    return {reinterpret_cast<const char*>(string->text), static_cast<std::size_t>(string->length)};
}

inline bool is_consumable(const StringDesc* s) {
    return s->temporary && !s->fixed && !s->read_only && !s->in_conventional;
}

// Heap string of `size` uninitialised bytes, with 32 bytes of headroom behind it; on the
// TempList when temporary.
StringDesc* string_new(uint32_t size, bool temporary);
// String in the DataSegment of conventional memory; a permanent one also gets a slot.
StringDesc* string_new_conventional(uint32_t size, bool temporary);
// Read-only temporary view over constant text; null gives the empty view.
StringDesc* string_view(const char* text);
StringDesc* string_view_len(const char* text, uint32_t length);
// Fixed-length string over storage the caller owns. A permanent one over DataSegment
// storage gets a slot.
StringDesc* string_new_fixed(uint8_t* storage, uint32_t size, bool temporary);
// Puts a permanent string on the TempList; a string already there is left alone.
void string_make_temporary(StringDesc* s);
// Unlists the string and returns its descriptor to the pool. Its bytes are left as they are:
// compaction, or the heap's fill point moving back, reclaims them.
void string_free(StringDesc* s);

// Statement discipline: a routine records temp_list_fill() as its base on entry and ends each
// statement with temp_cleanup(base, value), which frees every temporary made since and hands
// the value back, so a condition computed from temporaries is cleaned up in the same call.
uint32_t temp_list_fill();
void temp_cleanup(uint32_t base);
template <typename PassValue>
PassValue temp_cleanup(uint32_t base, PassValue pass) {
    temp_cleanup(base);
    return pass;
}

// The two permanent conventional strings made at start-up: "" and " ".
StringDesc* empty_string();
StringDesc* space_string();

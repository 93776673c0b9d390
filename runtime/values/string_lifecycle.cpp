// Views, fixed-length strings, and string_free: the kinds of string that own no bytes, and release.
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_data_segment.h"

#include <cstring>

namespace {

// This default lets string_free work before the file services install their unbind function.
void forget_binding(StringDesc*, const FieldLink&) {}

FieldUnbindFunction field_unbind = forget_binding;

// The range is half-open, so the first address past the 65,536 bytes counts as outside.
bool inside_data_segment(const uint8_t* address) {
    const uint8_t* start = data_segment();
    return address >= start && address < start + data_segment_size;
}

} // namespace

using string_storage::conventional_unlist;
using string_storage::error_fixed_slot;
using string_storage::error_heap_block;
using string_storage::heap_unlist;
using string_storage::max_string_length;
using string_storage::raise_out_of_memory;
using string_storage::release_descriptor;
using string_storage::take_descriptor;
using string_storage::take_segment_slot;
using string_storage::temp_list_append;
using string_storage::temp_list_remove;

FieldUnbindFunction set_field_unbind_function(FieldUnbindFunction function) {
    const FieldUnbindFunction previous = field_unbind;
    field_unbind = function;
    return previous;
}

// A null text gives a view of length 0. The terminator is not part of the view.
StringDesc* string_view(const char* text) {
    return string_view_len(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

// The length check runs before a descriptor is taken, so a raise leaves nothing to give back.
StringDesc* string_view_len(const char* text, uint32_t length) {
    if (length > max_string_length) raise_out_of_memory(error_heap_block);
    StringDesc* s = take_descriptor();
    // Views are never written through: read_only keeps every writing operation off them.
    s->text = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
    s->length = static_cast<int32_t>(length);
    s->read_only = 1;
    temp_list_append(s);
    return s;
}

StringDesc* string_new_fixed(uint8_t* storage, uint32_t size, bool temporary) {
    if (size > max_string_length) raise_out_of_memory(error_heap_block);
    StringDesc* s = take_descriptor();
    s->text = storage;
    s->length = static_cast<int32_t>(size);
    s->fixed = 1;
    // A temporary string never gets a slot, even over segment storage. A permanent one gets a slot
    // only when its storage lies inside the DataSegment. Fixed strings are never listed.
    if (temporary)
        temp_list_append(s);
    else if (inside_data_segment(storage))
        take_segment_slot(s, error_fixed_slot);
    return s;
}

// The binding is undone first, while the descriptor still holds its fields. Fixed and read-only
// strings were never listed, so unlisting is skipped for them. The descriptor goes back to the
// pool last, because the next take zeroes it.
void string_free(StringDesc* s) {
    if (s->field_link) {
        field_unbind(s, *s->field_link);
        delete s->field_link;
    }
    if (s->temp_index != 0) temp_list_remove(s);
    if (!s->fixed && !s->read_only) {
        if (s->in_conventional)
            conventional_unlist(s);
        else
            heap_unlist(s);
    }
    release_descriptor(s);
}

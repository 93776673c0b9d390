// Building new strings: concatenation, one byte, runs of spaces or of any byte.
#include "runtime/core/errors.h"
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_ops.h"

#include <cstring>

using string_storage::error_heap_block;
using string_storage::max_string_length;
using string_storage::raise_out_of_memory;
using string_storage::storage;

namespace {

// A count of zero or less gives an empty temporary string rather than an error, so
// string_spaces(-3) has length 0; string_repeat keeps only the low eight bits of its fill, so 321
// fills with byte 65.
StringDesc* filled(int32_t count, uint8_t byte) {
    const uint32_t length = count > 0 ? static_cast<uint32_t>(count) : 0;
    StringDesc* s = string_new(length, true);
    std::memset(s->text, byte, length);
    return s;
}

} // namespace

// An empty side hands back the other descriptor itself, not a copy, and frees nothing. The sum is
// taken in 64 bits, so two lengths near INT32_MAX cannot wrap past the limit check and raise error
// 512 instead.
StringDesc* string_concat(StringDesc* a, StringDesc* b) {
    if (b->length == 0) return a;
    if (a->length == 0) return b;
    const uint64_t total = uint64_t(a->length) + uint64_t(b->length);
    if (total > max_string_length) raise_out_of_memory(error_heap_block);
    StringDesc* joined = string_new(static_cast<uint32_t>(total), true);
    // string_new may have compacted the heap: a and b are read only now.
    std::memcpy(joined->text, a->text, static_cast<std::size_t>(a->length));
    std::memcpy(joined->text + a->length, b->text, static_cast<std::size_t>(b->length));
    if (a->temporary) string_free(a);
    // When a and b are the same temporary, it is freed once only.
    if (b != a && b->temporary) string_free(b);
    return joined;
}

StringDesc* string_permanent_copy(std::string_view text) {
    StringDesc* copy = string_new(0, false);
    return string_assign(copy, string_view_len(text.data(), static_cast<uint32_t>(text.size())));
}

StringDesc* string_chr(int32_t code) {
    // An out-of-range code raises illegal function call; should raise_error return, the caller
    // gets an empty temporary.
    if (code < 0 || code > 255) {
        raise_error(error_number::illegal_function_call);
        return string_new(0, true);
    }
    return filled(1, static_cast<uint8_t>(code));
}

StringDesc* string_spaces(int32_t count) {
    return filled(count, ' ');
}

StringDesc* string_repeat(int32_t count, int32_t fill) {
    return filled(count, static_cast<uint8_t>(fill));
}

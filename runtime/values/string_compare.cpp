// Comparing strings, reading one byte, and the length.
#include "runtime/core/errors.h"
#include "runtime/values/string_ops.h"

#include <algorithm>
#include <cstring>

namespace {

// True is -1 and false 0, so every comparison below yields all bits set or none.
constexpr int32_t truth(bool value) {
    return value ? -1 : 0;
}

int32_t sign_of(int64_t difference) {
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

uint8_t folded(uint8_t byte) {
    return byte >= 'A' && byte <= 'Z' ? byte | 0x20 : byte;
}

} // namespace

// The common prefix decides first; only when it matches does the shorter string sort lower, so
// "AB" against "ABC" gives -1, and an empty string compares by length alone.
int32_t string_compare(const StringDesc* a, const StringDesc* b) {
    const int32_t common = std::min(a->length, b->length);
    const int order =
        common > 0 ? std::memcmp(a->text, b->text, static_cast<std::size_t>(common)) : 0;
    if (order != 0) return sign_of(order);
    return sign_of(int64_t{a->length} - b->length);
}

// Folding lowers only A to Z, so "_" (95) sorts below "A", which compares as "a" (97); bytes
// outside A to Z compare unchanged.
int32_t string_compare_nocase(const StringDesc* a, const StringDesc* b) {
    const int32_t common = std::min(a->length, b->length);
    for (int32_t i = 0; i < common; ++i) {
        const int difference = folded(a->text[i]) - folded(b->text[i]);
        if (difference != 0) return sign_of(difference);
    }
    return sign_of(int64_t{a->length} - b->length);
}

// Lengths are compared first, so strings of different lengths never reach memcmp.
int32_t string_equal(const StringDesc* a, const StringDesc* b) {
    return truth(a->length == b->length &&
                 (a->length == 0 ||
                  std::memcmp(a->text, b->text, static_cast<std::size_t>(a->length)) == 0));
}

int32_t string_not_equal(const StringDesc* a, const StringDesc* b) {
    return truth(string_equal(a, b) == 0);
}
int32_t string_greater(const StringDesc* a, const StringDesc* b) {
    return truth(string_compare(a, b) > 0);
}
int32_t string_less(const StringDesc* a, const StringDesc* b) {
    return truth(string_compare(a, b) < 0);
}
int32_t string_less_equal(const StringDesc* a, const StringDesc* b) {
    return truth(string_compare(a, b) <= 0);
}
int32_t string_greater_equal(const StringDesc* a, const StringDesc* b) {
    return truth(string_compare(a, b) >= 0);
}

// Positions count from 1; anything outside 1 to length, and so any position in an empty string,
// raises illegal function call and yields 0 if raise_error returns.
int32_t string_byte_at(const StringDesc* s, int32_t position) {
    if (position < 1 || position > s->length) {
        raise_error(error_number::illegal_function_call);
        return 0;
    }
    return s->text[position - 1];
}

int32_t string_byte_at(const StringDesc* s) {
    return string_byte_at(s, 1);
}

int32_t string_length(const StringDesc* s) {
    return s->length;
}

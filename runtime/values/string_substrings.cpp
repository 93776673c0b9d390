// Substrings, trims and case changes: cut consumable inputs in place, copy any other input.
#include "runtime/values/string_ops.h"

#include <algorithm>
#include <cstring>

namespace {

// Called once a copy has replaced the input, so a temporary input given to a substring is not left
// behind.
void release_if_temporary(StringDesc* s) {
    if (s->temporary) string_free(s);
}

// The common rule of every substring: the whole input is the input itself; a consumable input
// is re-pointed and shortened; anything else is copied into a new temporary.
StringDesc* take_span(StringDesc* s, int64_t offset, int64_t count) {
    // A whole-string request hands back the very descriptor passed in: nothing is copied or freed.
    if (offset == 0 && count == s->length) return s;
    // Cutting in place moves text forward and shortens length without copying; offset 2, count 3
    // on "abcdef" leaves text at "cdef" with length 3, that is "cde".
    if (is_consumable(s)) {
        s->text += offset;
        s->length = static_cast<int32_t>(count);
        return s;
    }
    // This path also runs for count 0 on a non-empty input, giving a new zero-length temporary.
    StringDesc* span = string_new(static_cast<uint32_t>(count), true);
    std::memcpy(span->text, s->text + offset, static_cast<std::size_t>(count));
    release_if_temporary(s);
    return span;
}

// A negative count becomes 0 and a count past the end becomes the length, so Left and Right never
// reach outside s.
int64_t clamp_count(int32_t count, int32_t length) {
    return std::clamp<int64_t>(count, 0, length);
}

// Copies a non-consumable input first, then maps its letters in place.
template <typename ByteMap>
StringDesc* map_bytes(StringDesc* s, ByteMap map) {
    // An empty string has nothing to map and is returned as it is, without a copy.
    if (s->length == 0) return s;
    StringDesc* target = s;
    if (!is_consumable(s)) {
        target = string_new(static_cast<uint32_t>(s->length), true);
        std::memcpy(target->text, s->text, static_cast<std::size_t>(s->length));
    }
    for (int32_t i = 0; i < target->length; ++i)
        target->text[i] = map(target->text[i]);
    if (target != s) release_if_temporary(s);
    return target;
}

} // namespace

StringDesc* string_left(StringDesc* s, int32_t count) {
    return take_span(s, 0, clamp_count(count, s->length));
}

StringDesc* string_right(StringDesc* s, int32_t count) {
    const int64_t kept = clamp_count(count, s->length);
    // Length 5, count 2: kept is 2 and the offset is 3, so the last two bytes remain.
    return take_span(s, s->length - kept, kept);
}

StringDesc* string_mid(StringDesc* s, int32_t start_position, int32_t count_given_value,
                       bool count_given) {
    const int64_t length = s->length;
    int64_t start = start_position;
    int64_t count = 0;
    if (count_given) {
        count = count_given_value;
        if (start <= 0) {
            // Positions before 1 use up part of the count: start -1, count 5 gives count 5 + (-1 -
            // 1) = 3 from position 1.
            count += start - 1;
            start = 1;
        }
        if (count <= 0 || start > length) return take_span(s, 0, 0);
        // Length 5, start 4, count 10 is cut to 5 - 4 + 1 = 2 bytes.
        count = std::min(count, length - start + 1);
    } else {
        if (start <= 0) start = 1;
        if (start > length) return take_span(s, 0, 0);
        count = length - start + 1;
    }
    return take_span(s, start - 1, count);
}

StringDesc* string_trim_left(StringDesc* s) {
    if (s->length == 0 || s->text[0] != ' ') return s;
    int64_t spaces = 1;
    // "  ab" counts 2 spaces and keeps the 2 bytes after them; an all-space string keeps nothing.
    while (spaces < s->length && s->text[spaces] == ' ')
        ++spaces;
    return take_span(s, spaces, s->length - spaces);
}

StringDesc* string_trim_right(StringDesc* s) {
    if (s->length == 0 || s->text[s->length - 1] != ' ') return s;
    int64_t kept = s->length - 1;
    // kept stops at 0 when every byte is a space, which gives an empty span.
    while (kept > 0 && s->text[kept - 1] == ' ')
        --kept;
    return take_span(s, 0, kept);
}

StringDesc* string_trim(StringDesc* s) {
    // A consumable input is cut in place twice; any other input is copied by the first trim whose
    // cut is not empty, and the second trim then works on that temporary.
    return string_trim_right(string_trim_left(s));
}

StringDesc* string_upper(StringDesc* s) {
    // Clearing bit 0x20 turns a-z into A-Z; every other byte, including those above 127, passes
    // unchanged.
    return map_bytes(s, [](uint8_t b) -> uint8_t { return b >= 'a' && b <= 'z' ? b & ~0x20 : b; });
}

StringDesc* string_lower(StringDesc* s) {
    return map_bytes(s, [](uint8_t b) -> uint8_t { return b >= 'A' && b <= 'Z' ? b | 0x20 : b; });
}

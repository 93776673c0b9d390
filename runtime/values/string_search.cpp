// Searching a string for another: forwards from a start, or the last occurrence before one.
#include "runtime/values/string_ops.h"

#include <cstring>
#include <string_view>

namespace {

// 1-based position of the first occurrence at or after `start`; the needle is not empty and
// fits at `start`.
int32_t find_from(const StringDesc* haystack, const StringDesc* needle, int64_t start) {
    const auto found = text_of(haystack).find(text_of(needle), static_cast<std::size_t>(start - 1));
    return found == std::string_view::npos ? 0 : static_cast<int32_t>(found + 1);
}

} // namespace

int32_t string_instr(int32_t start_position, const StringDesc* haystack, const StringDesc* needle,
                     bool start_given) {
    int64_t start = start_given ? start_position : 1;
    const int64_t haystack_length = haystack->length;
    const int64_t needle_length = needle->length;
    if (haystack_length == 0) return 0;
    if (start <= 0) {
        start = 1;
        if (needle_length == 0) return 0;
    }
    if (start > haystack_length) return 0;
    if (needle_length == 0) return static_cast<int32_t>(start);
    if (start + needle_length - 1 > haystack_length) return 0;
    return find_from(haystack, needle, start);
}

int32_t string_instr_reverse(int32_t start_position, const StringDesc* haystack,
                             const StringDesc* needle, bool start_given) {
    const int64_t haystack_length = haystack->length;
    const int64_t needle_length = needle->length;
    if (haystack_length == 0 || needle_length > haystack_length) return 0;
    const int64_t last_fit = haystack_length - needle_length + 1;
    int64_t start = start_position;
    if (!start_given) {
        if (text_of(haystack) == text_of(needle)) return 1;
        start = last_fit;
    }
    if (start <= 0 || start > haystack_length) start = last_fit;
    if (needle_length == 0) return static_cast<int32_t>(start - 1);
    if (start + needle_length - 1 > haystack_length) start = last_fit;
    // The last occurrence starting at or before start: what scanning forward from position 1
    // and keeping the last hit not beyond start would find.
    const auto found =
        text_of(haystack).rfind(text_of(needle), static_cast<std::size_t>(start - 1));
    return found == std::string_view::npos ? 0 : static_cast<int32_t>(found + 1);
}

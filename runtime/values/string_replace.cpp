// Overwriting part of a string in place, keeping its length.
#include "runtime/core/control.h"
#include "runtime/values/string_ops.h"

#include <algorithm>
#include <cstring>

void string_mid_replace(StringDesc* dest, int32_t start, int32_t count, StringDesc* src,
                        bool count_given) {
    const bool writable = runtime_control.pending_error.load() == 0 && dest != empty_string() &&
                          start <= static_cast<int64_t>(dest->length);
    if (writable) {
        int64_t span = count_given ? count : src->length;
        int64_t skipped = 0;
        int64_t first = start;
        if (first <= 0) {
            // Positions before the first byte take the leading bytes of src with them.
            skipped = 1 - first;
            span -= skipped;
            first = 1;
        }
        span = std::min({span, dest->length - first + 1, src->length - skipped});
        // memmove: src may be dest itself, or overlap it.
        if (span > 0)
            std::memmove(dest->text + first - 1, src->text + skipped, static_cast<size_t>(span));
    }
    if (src->temporary && src != dest) string_free(src);
}

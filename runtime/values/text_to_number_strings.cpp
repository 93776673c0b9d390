// Text to number for string descriptors.
#include "runtime/values/text_to_number.h"

#include "runtime/values/string_desc.h"

#include <cstddef>

long double text_to_number(const StringDesc* text) {
    if (text->length <= 0) return 0;
    return text_view_to_number(text_of(text));
}

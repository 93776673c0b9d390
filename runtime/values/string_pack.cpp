// Raw byte packing of numbers into strings and out of them.
#include "runtime/values/string_pack.h"

#include "runtime/core/errors.h"

#include <cstring>

// The memset runs before the memcpy so every byte past value_bytes reads as zero; for a long
// double, bytes 10 to 31 of the 32 stay zero.
StringDesc* pack_bytes(const void* value, std::size_t value_bytes, std::size_t string_bytes) {
    StringDesc* s = string_new(static_cast<uint32_t>(string_bytes), true);
    std::memset(s->text, 0, string_bytes);
    std::memcpy(s->text, value, value_bytes);
    return s;
}

bool unpack_bytes(const StringDesc* s, void* value, std::size_t value_bytes,
                  std::size_t string_bytes) {
    // The check uses string_bytes, not value_bytes, so a long double needs the full 32 bytes even
    // though only its first 10 are read.
    if (static_cast<std::size_t>(s->length) < string_bytes) {
        raise_error(error_number::illegal_function_call);
        return false;
    }
    std::memcpy(value, s->text, value_bytes);
    return true;
}

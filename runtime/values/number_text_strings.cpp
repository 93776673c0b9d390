// Number to text as new temporary strings of the exact length of the text.
#include "runtime/values/number_text.h"

#include "runtime/values/string_desc.h"

#include <cstring>

namespace {

// Each text is formatted into a scratch buffer first: only then is its length known, and the
// string is allocated once, at that length.
StringDesc* temporary_copy(const char* text, std::size_t length) {
    StringDesc* string = string_new(static_cast<uint32_t>(length), true);
    std::memcpy(string->text, text, length);
    return string;
}

template <typename Value>
StringDesc* formatted(std::size_t (*format)(Value, char*), Value value) {
    char text[number_text_max_length];
    return temporary_copy(text, format(value, text));
}

} // namespace

StringDesc* number_text_int8(int8_t value) {
    return formatted<int64_t>(format_signed, value);
}
StringDesc* number_text_int16(int16_t value) {
    return formatted<int64_t>(format_signed, value);
}
StringDesc* number_text_int32(int32_t value) {
    return formatted<int64_t>(format_signed, value);
}
StringDesc* number_text_int64(int64_t value) {
    return formatted<int64_t>(format_signed, value);
}
StringDesc* number_text_uint8(uint8_t value) {
    return formatted<uint64_t>(format_unsigned, value);
}
StringDesc* number_text_uint16(uint16_t value) {
    return formatted<uint64_t>(format_unsigned, value);
}
StringDesc* number_text_uint32(uint32_t value) {
    return formatted<uint64_t>(format_unsigned, value);
}
StringDesc* number_text_uint64(uint64_t value) {
    return formatted<uint64_t>(format_unsigned, value);
}
StringDesc* number_text_single(float value) {
    return formatted(format_single, value);
}
StringDesc* number_text_double(double value) {
    return formatted(format_double, value);
}
StringDesc* number_text_extended(long double value) {
    return formatted(format_extended, value);
}

// Raw byte packing: a number's machine bytes as a string, and back.
#pragma once

#include "runtime/values/string_desc.h"

#include <cstddef>
#include <type_traits>

// Bytes are little-endian, as the machine holds them. Each type has its own size in the
// string, except the 80-bit extended value (long double), which takes its 10 value bytes
// zero-filled to 32. Memory offsets and pointers are 8 bytes.
template <typename Number>
concept PackableNumber = std::is_arithmetic_v<Number> || std::is_pointer_v<Number>;

template <PackableNumber Number>
struct PackedSize {
    static constexpr std::size_t value_bytes = sizeof(Number);
    static constexpr std::size_t string_bytes = sizeof(Number);
};
template <>
struct PackedSize<long double> {
    static constexpr std::size_t value_bytes = 10;
    static constexpr std::size_t string_bytes = 32;
};

// A new temporary of string_bytes bytes: zeros, then the value's bytes over them.
StringDesc* pack_bytes(const void* value, std::size_t value_bytes, std::size_t string_bytes);
// Reads the leading value_bytes of s into value; false (after raising error 5) when s is
// shorter than string_bytes. Leaves s alone.
bool unpack_bytes(const StringDesc* s, void* value, std::size_t value_bytes,
                  std::size_t string_bytes);

template <PackableNumber Number>
StringDesc* pack_value(Number value) {
    return pack_bytes(&value, PackedSize<Number>::value_bytes, PackedSize<Number>::string_bytes);
}

// 0 (after raising error 5) when the string is shorter than the value.
template <PackableNumber Number>
Number unpack_value(const StringDesc* s) {
    Number value{};
    if (!unpack_bytes(s, &value, PackedSize<Number>::value_bytes, PackedSize<Number>::string_bytes))
        return Number{};
    return value;
}

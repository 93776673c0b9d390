// The array descriptor the debugger client reads elements through, and its bound queries.
#pragma once

#include <cstdint>

// Layout: the first 8 bytes are the address of element 0 (the debugger relies on that), then
// the size of the data block, the dimension count, what the elements are, and per dimension
// its lower bound, element count and allocated mark. Elements are stored first dimension
// fastest. An array that is not allocated has no data (null, 0 bytes).
inline constexpr int32_t array_max_dimensions = 8;

enum class ArrayElements : int32_t {
    plain = 0,            // the elements' own bytes (numbers, fixed-length strings, bits)
    string_addresses = 1, // each element is the 8-byte address of a StringDesc
};

struct ArrayDimension {
    int32_t lower_bound;
    int32_t count;
    int32_t allocated; // non-zero once the dimension has storage
};

struct ArrayDescriptor {
    uint8_t* data;
    int64_t data_bytes;
    int32_t dimension_count;
    ArrayElements elements;
    ArrayDimension dimensions[array_max_dimensions];
};

// Dimensions are numbered from 1. For an array that is not allocated, or a dimension it does
// not have, both give 0; neither raises an error.
int32_t array_lower_bound(const ArrayDescriptor& array, int32_t dimension);
int32_t array_element_count(const ArrayDescriptor& array, int32_t dimension);

// The DataSegment: the 64 KB window of conventional memory that holds conventional strings.
#pragma once

#include <cstdint>

// Layout, in segment offsets:
//   0 ... 255          left to other services
//   256 ... fill - 1   bytes of conventional strings, growing upwards (no headroom)
//   slot_top ... 65527 4-byte slots of permanent conventional and fixed strings, taken downwards:
//                      16-bit length, then 16-bit offset of the string's text
//   65528 ... 65535    8 zero bytes reserved at start-up; arrays that are not yet dimensioned
//                      point here
// The slot top doubles as the segment's stack pointer: it starts at 65,536 and the reservation
// lowers it by 8 over the zero bytes.
inline constexpr uint32_t data_segment_offset_in_conventional_memory = 1280;
inline constexpr uint32_t data_segment_size = 65536;
inline constexpr uint32_t data_segment_first_string_offset = 256;
inline constexpr uint32_t data_segment_zero_area_offset = 65528;
inline constexpr uint32_t data_segment_zero_area_size = 8;

uint8_t* data_segment();
uint32_t data_segment_string_fill();
uint32_t data_segment_slot_top();

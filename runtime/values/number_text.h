// Number to text: the printed form of every numeric type, into a buffer or a temporary string.
#pragma once

#include <cstddef>
#include <cstdint>

struct StringDesc;

// Every text is at most this long; a caller's buffer of this size always suffices. The
// longest is a double in exponent form: sign, 16 digits, point, letter, exponent sign and
// three exponent digits (23 bytes).
inline constexpr std::size_t number_text_max_length = 32;

// The formatting core. Each writes the text into out (not terminated) and returns its length.
// Integers: a space or a minus sign, then the digits ("% i" and " %u").
std::size_t format_signed(int64_t value, char* out);
std::size_t format_unsigned(uint64_t value, char* out);
// Single precision: up to 7 significant digits, exponent letter E.
std::size_t format_single(float value, char* out);
// Double precision: up to 16 significant digits, exponent letter D.
std::size_t format_double(double value, char* out);
// Extended precision: converted to double precision first.
std::size_t format_extended(long double value, char* out);

// The same texts as new temporary strings of the exact length.
StringDesc* number_text_int8(int8_t value);
StringDesc* number_text_int16(int16_t value);
StringDesc* number_text_int32(int32_t value);
StringDesc* number_text_int64(int64_t value);
StringDesc* number_text_uint8(uint8_t value);
StringDesc* number_text_uint16(uint16_t value);
StringDesc* number_text_uint32(uint32_t value);
StringDesc* number_text_uint64(uint64_t value);
StringDesc* number_text_single(float value);
StringDesc* number_text_double(double value);
StringDesc* number_text_extended(long double value);

// Text to number: the leading number of a text as an extended-precision value.
#pragma once

#include <string_view>

struct StringDesc;

// Reads as much of the text as forms a number and ignores the rest; text that is no number
// gives 0. Decimal numbers may have a sign, a point, and an exponent after E, e, D or d;
// spaces and tabs are skipped anywhere. "&H", "&O" and "&B" introduce hexadecimal, octal and
// binary literals, read as a 64-bit pattern; one that needs more than 64 bits raises error 6
// (Overflow) and gives 0.
long double text_view_to_number(std::string_view text);

// The same, reading a string's bytes.
long double text_to_number(const StringDesc* text);

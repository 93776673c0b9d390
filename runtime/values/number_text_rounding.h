// Correctly rounded decimal mantissas: a double cut to a fixed count of significant digits.
#pragma once

#include <cstdint>

// A positive value rounded to `count` significant decimal digits, ties to even, exactly as
// printf's "%.*E" rounds: value ~ digits x 10^(exponent - count + 1), where digits has
// exactly `count` digits (10^(count-1) <= digits < 10^count).
struct RoundedDecimal {
    uint64_t digits;
    int32_t exponent;
};

// magnitude: finite and greater than zero. count: 1 to 17.
RoundedDecimal round_to_significant_digits(double magnitude, int count);

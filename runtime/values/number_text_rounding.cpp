// Rounding a double to n significant decimal digits with exact 128-bit integer arithmetic.
#include "runtime/values/number_text_rounding.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

using uint128 = unsigned __int128;

template <unsigned base, std::size_t count>
constexpr std::array<uint128, count> powers_of() {
    std::array<uint128, count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < count; ++i)
        powers[i] = powers[i - 1] * base;
    return powers;
}

// 5^55 and 10^38 are the largest powers below 2^128.
constexpr auto powers_of_five = powers_of<5, 56>();
constexpr auto powers_of_ten = powers_of<10, 39>();

constexpr int bit_width_128(uint128 value) {
    const auto high = static_cast<uint64_t>(value >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(value));
}

// value = significand x 2^binary_exponent with an odd significand.
struct BinaryValue {
    uint64_t significand;
    int binary_exponent;
};

BinaryValue decompose(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
    int binary_exponent = -1074;
    if (biased_exponent != 0) {
        significand |= uint64_t{1} << 52;
        binary_exponent = biased_exponent - 1075;
    }
    const int trailing_zeros = std::countr_zero(significand);
    return {significand >> trailing_zeros, binary_exponent + trailing_zeros};
}

// floor(log10(2^power)), or one below it: 78913 / 2^18 is a little under log10(2).
int estimate_decimal_exponent(int power_of_two) {
    return (power_of_two * 78913) >> 18;
}

// The value times 10^scale, as its integer part and whether rounding half to even goes up.
struct ScaledValue {
    uint128 integer_part;
    bool rounds_up;
};

// Exact whenever the intermediate products fit 128 bits; otherwise nothing.
std::optional<ScaledValue> scale_by_power_of_ten(BinaryValue value, int scale) {
    const int significand_bits = std::bit_width(value.significand);
    if (scale >= 0) {
        // significand x 5^scale x 2^(binary_exponent + scale)
        if (scale >= static_cast<int>(powers_of_five.size()) ||
            significand_bits + bit_width_128(powers_of_five[scale]) > 128)
            return std::nullopt;
        const uint128 product = value.significand * powers_of_five[scale];
        const int shift = value.binary_exponent + scale;
        if (shift >= 0) {
            if (bit_width_128(product) + shift > 128) return std::nullopt;
            return ScaledValue{product << shift, false};
        }
        if (-shift >= 128) return std::nullopt;
        const uint128 integer_part = product >> -shift;
        const uint128 remainder = product - (integer_part << -shift);
        const uint128 half = uint128{1} << (-shift - 1);
        const bool rounds_up = remainder > half || (remainder == half && (integer_part & 1) != 0);
        return ScaledValue{integer_part, rounds_up};
    }
    // significand x 2^binary_exponent / 10^-scale, with an integer numerator.
    const int divisor_exponent = -scale;
    if (divisor_exponent >= static_cast<int>(powers_of_ten.size()) || value.binary_exponent < 0 ||
        significand_bits + value.binary_exponent > 128)
        return std::nullopt;
    const uint128 numerator = uint128{value.significand} << value.binary_exponent;
    const uint128 divisor = powers_of_ten[divisor_exponent];
    const uint128 integer_part = numerator / divisor;
    const uint128 twice_remainder = (numerator - integer_part * divisor) * 2;
    const bool rounds_up =
        twice_remainder > divisor || (twice_remainder == divisor && (integer_part & 1) != 0);
    return ScaledValue{integer_part, rounds_up};
}

// Values too large or too small for the 128-bit path go through the library's exact printer.
RoundedDecimal round_by_library(double magnitude, int count) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                      std::chars_format::scientific, count - 1);
    // text: d[.ddd]e(+|-)xx
    const char* cursor = text;
    uint64_t digits = 0;
    for (; *cursor != 'e'; ++cursor)
        if (*cursor != '.') digits = digits * 10 + static_cast<uint64_t>(*cursor - '0');
    int exponent = 0;
    std::from_chars(cursor[1] == '+' ? cursor + 2 : cursor + 1, result.ptr, exponent);
    return {digits, exponent};
}

} // namespace

RoundedDecimal round_to_significant_digits(double magnitude, int count) {
    const BinaryValue value = decompose(magnitude);
    const int power_of_two = std::bit_width(value.significand) - 1 + value.binary_exponent;
    int exponent = estimate_decimal_exponent(power_of_two);
    const auto lowest = static_cast<uint64_t>(powers_of_ten[count - 1]);
    const auto limit = static_cast<uint64_t>(powers_of_ten[count]);
    // The estimate is at most one too low; the loop corrects it either way.
    for (;;) {
        const auto scaled = scale_by_power_of_ten(value, count - 1 - exponent);
        if (!scaled) return round_by_library(magnitude, count);
        if (scaled->integer_part >= limit) {
            ++exponent;
            continue;
        }
        if (scaled->integer_part < lowest) {
            --exponent;
            continue;
        }
        uint64_t digits = static_cast<uint64_t>(scaled->integer_part) + (scaled->rounds_up ? 1 : 0);
        if (digits == limit) {
            digits = lowest;
            ++exponent;
        }
        return {digits, exponent};
    }
}

// The printed form of numbers: integers, and single and double precision in fixed or exponent form.
#include "runtime/values/number_text.h"

#include "runtime/values/number_text_rounding.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// How one floating-point type prints: how many significant digits it shows and the letter
// of its exponent form.
struct FloatStyle {
    int significant_digits;
    char exponent_letter;
};

constexpr FloatStyle single_style{7, 'E'};
constexpr FloatStyle double_style{16, 'D'};

constexpr uint64_t ten_to_the_16 = 10'000'000'000'000'000;

char sign_character(bool negative) {
    return negative ? '-' : ' ';
}

std::size_t copy_text(const char* text, char* out) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

// Infinities and NaN have no digits: " INF", "-INF" and " NAN" (a NaN's sign is not shown).
std::size_t format_non_finite(double value, char* out) {
    if (std::isnan(value)) return copy_text(" NAN", out);
    return copy_text(std::signbit(value) ? "-INF" : " INF", out);
}

// Lays out a rounded mantissa. Fixed notation holds at most the style's digits before the
// point and, for values below 1, starts with the point: at most that many places after it.
// Every other value takes the exponent form with two exponent digits (three from 100 on).
std::size_t lay_out(bool negative, RoundedDecimal number, FloatStyle style, char* out) {
    char digits[20];
    const int count = style.significant_digits;
    uint64_t rest = number.digits;
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    int shown = count;
    while (digits[shown - 1] == '0')
        --shown;

    const int exponent = number.exponent;
    char* cursor = out;
    *cursor++ = sign_character(negative);
    if (exponent <= count - 1 && exponent - shown >= -(count + 1)) {
        if (exponent >= 0) {
            const int integer_digits = exponent + 1;
            std::memcpy(cursor, digits, static_cast<std::size_t>(integer_digits));
            cursor += integer_digits;
            if (shown > integer_digits) {
                *cursor++ = '.';
                std::memcpy(cursor, digits + integer_digits,
                            static_cast<std::size_t>(shown - integer_digits));
                cursor += shown - integer_digits;
            }
        } else {
            *cursor++ = '.';
            const int leading_zeros = -exponent - 1;
            std::memset(cursor, '0', static_cast<std::size_t>(leading_zeros));
            cursor += leading_zeros;
            std::memcpy(cursor, digits, static_cast<std::size_t>(shown));
            cursor += shown;
        }
        return static_cast<std::size_t>(cursor - out);
    }

    *cursor++ = digits[0];
    if (shown > 1) {
        *cursor++ = '.';
        std::memcpy(cursor, digits + 1, static_cast<std::size_t>(shown - 1));
        cursor += shown - 1;
    }
    *cursor++ = style.exponent_letter;
    *cursor++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) *cursor++ = static_cast<char>('0' + magnitude / 100);
    *cursor++ = static_cast<char>('0' + magnitude / 10 % 10);
    *cursor++ = static_cast<char>('0' + magnitude % 10);
    return static_cast<std::size_t>(cursor - out);
}

} // namespace

std::size_t format_unsigned(uint64_t value, char* out) {
    out[0] = ' ';
    return static_cast<std::size_t>(
        std::to_chars(out + 1, out + number_text_max_length, value).ptr - out);
}

std::size_t format_signed(int64_t value, char* out) {
    out[0] = sign_character(value < 0);
    const uint64_t magnitude =
        value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return static_cast<std::size_t>(
        std::to_chars(out + 1, out + number_text_max_length, magnitude).ptr - out);
}

std::size_t format_single(float value, char* out) {
    const double exact = value;
    if (!std::isfinite(exact)) return format_non_finite(exact, out);
    if (exact == 0) return copy_text(" 0", out);
    return lay_out(std::signbit(exact),
                   round_to_significant_digits(std::fabs(exact), single_style.significant_digits),
                   single_style, out);
}

std::size_t format_double(double value, char* out) {
    if (!std::isfinite(value)) return format_non_finite(value, out);
    if (value == 0) return copy_text(" 0", out);
    RoundedDecimal number =
        round_to_significant_digits(std::fabs(value), double_style.significant_digits);
    // A 16th digit of 9 is taken for noise and the value prints with 15 digits. Rounding the
    // value to 15 digits always lands one unit above the 16-digit mantissa (the value lies
    // within half a unit of ...9), so adding 1 is exact. The one exception: with exponent 15
    // the fixed form shows all 16 digits left of the point, rounded to units, which is the
    // 16-digit mantissa itself, unless the 15-digit rounding reaches 10^16.
    if (number.digits % 10 == 9) {
        const bool becomes_power_of_ten = number.digits + 1 == ten_to_the_16;
        if (number.exponent != 15 || becomes_power_of_ten) {
            number.digits += 1;
            if (becomes_power_of_ten) {
                number.digits = ten_to_the_16 / 10;
                number.exponent += 1;
            }
        }
    }
    return lay_out(std::signbit(value), number, double_style, out);
}

std::size_t format_extended(long double value, char* out) {
    return format_double(static_cast<double>(value), out);
}

// Scanning the leading number of a text: decimal numbers with exponents, and &H, &O, &B literals.
#include "runtime/values/text_to_number.h"

#include "runtime/core/errors.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// A number keeps its first 256 significant digits. Digits beyond those still count towards
// the magnitude but are dropped: they lie far below the precision of the result.
constexpr std::size_t digit_buffer_size = 256;
// An exponent has at most 18 significant digits; a 19th ends the scan.
constexpr int exponent_digit_limit = 18;
// Up to 18 integer digits without an exponent are exact as a 64-bit integer.
constexpr std::size_t exact_integer_digit_limit = 18;
// 19 digits always fit 64 bits, so they are exact in the 64-bit mantissa of extended precision.
constexpr std::size_t exact_mantissa_digit_limit = 19;

// 10^0 to 10^27: 5^27 is the largest power of five that a 64-bit mantissa holds exactly.
constexpr auto exact_powers_of_ten = [] {
    std::array<long double, 28> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

enum class ScanState { start, integer_part, fraction, exponent_letter, exponent_digits };

// What the scan of a decimal number collected. integer_digits counts the significant digits
// before the point, minus the zeros between the point and the first significant digit;
// leading_value holds the first significant digits as an integer (exact up to 19 of them).
struct DecimalNumber {
    bool negative = false;
    bool exponent_negative = false;
    std::array<char, digit_buffer_size> digits;
    std::size_t digit_count = 0; // significant digits seen, kept or not
    int64_t integer_digits = 0;
    uint64_t leading_value = 0;
    uint64_t exponent = 0;
};

bool is_blank(char byte) {
    return byte == ' ' || byte == '\t';
}

void add_significant_digit(DecimalNumber& number, int digit) {
    if (number.digit_count < digit_buffer_size)
        number.digits[number.digit_count] = static_cast<char>('0' + digit);
    ++number.digit_count;
    number.leading_value = number.leading_value * 10 + static_cast<uint64_t>(digit);
}

std::optional<int> digit_in_base(char byte, int base) {
    int digit = base;
    if (byte >= '0' && byte <= '9')
        digit = byte - '0';
    else if (byte >= 'A' && byte <= 'F')
        digit = byte - 'A' + 10;
    else if (byte >= 'a' && byte <= 'f')
        digit = byte - 'a' + 10;
    if (digit >= base) return std::nullopt;
    return digit;
}

struct PrefixedBase {
    int base;
    int bits_per_digit;
    int digit_limit;
};

std::optional<PrefixedBase> prefixed_base(char letter) {
    switch (letter) {
    case 'H':
    case 'h':
        return PrefixedBase{16, 4, 16};
    case 'O':
    case 'o':
        return PrefixedBase{8, 3, 22};
    case 'B':
    case 'b':
        return PrefixedBase{2, 1, 64};
    default:
        return std::nullopt;
    }
}

// text: what follows the '&'. The digits form a 64-bit pattern read as a signed integer.
long double scan_prefixed_literal(std::string_view text) {
    if (text.size() < 2) return 0;
    const auto base = prefixed_base(text[0]);
    if (!base) return 0;
    uint64_t pattern = 0;
    int significant_digits = 0;
    int first_digit = 0;
    for (const char byte : text.substr(1)) {
        const auto digit = digit_in_base(byte, base->base);
        if (!digit) break;
        if (significant_digits == 0) {
            if (*digit == 0) continue;
            first_digit = *digit;
        }
        ++significant_digits;
        // 22 octal digits make 66 bits: they fit only when the first is 0 or 1.
        const bool too_long =
            significant_digits > base->digit_limit ||
            (base->base == 8 && significant_digits == base->digit_limit && first_digit > 1);
        if (too_long) {
            raise_error(error_number::overflow);
            return 0;
        }
        pattern = (pattern << base->bits_per_digit) | static_cast<uint64_t>(*digit);
    }
    return static_cast<long double>(static_cast<int64_t>(pattern));
}

// The value of d.ddd x 10^decimal_exponent, correctly rounded to extended precision. With
// few digits and a small exponent it is one exact operand times or divided by an exact power
// of ten, which rounds once, like the library's scan; every other number is written out as
// text and scanned.
long double decimal_value(const DecimalNumber& number, int64_t decimal_exponent) {
    if (number.digit_count <= exact_mantissa_digit_limit) {
        const int64_t scale = decimal_exponent - static_cast<int64_t>(number.digit_count - 1);
        const auto mantissa = static_cast<long double>(number.leading_value);
        const auto power_count = static_cast<int64_t>(exact_powers_of_ten.size());
        if (scale >= 0 && scale < power_count) {
            const long double value = mantissa * exact_powers_of_ten[scale];
            return number.negative ? -value : value;
        }
        if (scale < 0 && -scale < power_count) {
            const long double value = mantissa / exact_powers_of_ten[-scale];
            return number.negative ? -value : value;
        }
    }
    // "-d.dddE<exponent>": sign, 256 digits, point, letter, 20 exponent characters.
    char text[digit_buffer_size + 32];
    char* cursor = text;
    if (number.negative) *cursor++ = '-';
    const std::size_t kept = std::min(number.digit_count, digit_buffer_size);
    *cursor++ = number.digits[0];
    if (kept > 1) {
        *cursor++ = '.';
        for (std::size_t i = 1; i < kept; ++i)
            *cursor++ = number.digits[i];
    }
    *cursor++ = 'E';
    cursor = std::to_chars(cursor, text + sizeof text - 1, decimal_exponent).ptr;
    *cursor = '\0';
    return std::strtold(text, nullptr);
}

} // namespace

long double text_view_to_number(std::string_view text) {
    DecimalNumber number;
    ScanState state = ScanState::start;
    int exponent_digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (is_blank(byte)) continue;
        if (byte == '&' && state == ScanState::start)
            return scan_prefixed_literal(text.substr(i + 1));

        bool accepted = true;
        if (byte == '+' || byte == '-') {
            if (state == ScanState::start) {
                number.negative = byte == '-';
                state = ScanState::integer_part;
            } else if (state == ScanState::exponent_letter) {
                number.exponent_negative = byte == '-';
                state = ScanState::exponent_digits;
            } else {
                accepted = false;
            }
        } else if (byte == '.') {
            accepted = state == ScanState::start || state == ScanState::integer_part;
            state = ScanState::fraction;
        } else if (byte >= '0' && byte <= '9') {
            const int digit = byte - '0';
            switch (state) {
            case ScanState::start:
            case ScanState::integer_part:
                state = ScanState::integer_part;
                if (digit != 0 || number.digit_count != 0) {
                    add_significant_digit(number, digit);
                    ++number.integer_digits;
                }
                break;
            case ScanState::fraction:
                if (digit == 0 && number.digit_count == 0)
                    --number.integer_digits;
                else
                    add_significant_digit(number, digit);
                break;
            case ScanState::exponent_letter:
            case ScanState::exponent_digits:
                state = ScanState::exponent_digits;
                if (digit == 0 && exponent_digits == 0) break;
                if (exponent_digits == exponent_digit_limit) {
                    accepted = false;
                    break;
                }
                ++exponent_digits;
                number.exponent = number.exponent * 10 + static_cast<uint64_t>(digit);
                break;
            }
        } else if (byte == 'D' || byte == 'd' || byte == 'E' || byte == 'e') {
            accepted = state == ScanState::start || state == ScanState::integer_part ||
                       state == ScanState::fraction;
            state = ScanState::exponent_letter;
        } else {
            accepted = false;
        }
        if (!accepted) break;
    }

    if (number.digit_count == 0) return 0;
    if (number.exponent == 0 && number.integer_digits == static_cast<int64_t>(number.digit_count) &&
        number.digit_count <= exact_integer_digit_limit) {
        const auto value = static_cast<long double>(number.leading_value);
        return number.negative ? -value : value;
    }
    const auto exponent = static_cast<int64_t>(number.exponent);
    return decimal_value(number, (number.exponent_negative ? -exponent : exponent) +
                                     number.integer_digits - 1);
}

// Floating-point fields: the shape of a number being typed and the range of single and double
// precision, checked on the digits as typed so that the line never holds an unstorable value.
#include "runtime/input/detail/line_input_parts.h"
#include "runtime/input/line_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr uint32_t single_bits = 32;
constexpr uint32_t double_bits = 64;
constexpr std::size_t extended_value_bytes = 10; // the x87 80-bit value
constexpr std::size_t extended_target_bytes = 32;
static_assert(std::numeric_limits<long double>::digits == 64, "long double is the x87 format");

// Bounds of a precision in the decimal exponent m of 0.S x 10^m, with S the significant
// digits: the largest and smallest positive values are 0.3402823 x 10^39 and
// 0.1401298 x 10^-44 in single precision.
struct PrecisionLimits {
    int64_t zero_run_limit;    // fraction zeros before the first non-zero fraction digit
    int64_t largest_exponent;  // m of the largest value
    std::string_view largest;  // its leading digits
    int64_t digit_limit;       // significant digits typed
    int64_t smallest_exponent; // m of the smallest value
    std::string_view smallest; // its leading digits
};

constexpr PrecisionLimits single_limits{44, 39, "3402823", 8, -44, "1401298"};
constexpr PrecisionLimits double_limits{323, 309, "17976931", 16, -323, "4940656"};

// An exponent this large is out of every range; bigger ones are held at it.
constexpr int64_t exponent_cap = 1000000;

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// The parts of a number as typed: I integer digits (a lone 0 counts as none), F fraction
// digits of which the first Z are zeros before the first non-zero one, the exponent E, and
// the significant digits S without the leading zeros of a number below 1.
struct NumberShape {
    int64_t integer_digits = 0;
    int64_t fraction_digits = 0;
    int64_t fraction_zeros = 0;
    int64_t exponent = 0;
    std::string significant;
};

// Reads [-] integer [. fraction] [letter [sign] digits], where any part may still be missing
// at the end of the field (the number is being typed). Nothing when the field cannot become
// a number. A D or d exponent letter is rewritten to E when allowed.
std::optional<NumberShape> read_number_shape(std::span<uint8_t> field, bool d_exponent_allowed) {
    NumberShape shape;
    std::size_t at = 0;
    const std::size_t end = field.size();
    if (at < end && field[at] == '-') ++at;

    if (at < end && field[at] == '0') {
        ++at;
        if (at < end && field[at] != '.') return std::nullopt;
    } else {
        for (; at < end && is_digit(field[at]); ++at) {
            ++shape.integer_digits;
            shape.significant += static_cast<char>(field[at]);
        }
    }
    if (at == end) return shape;

    bool has_point = false;
    if (field[at] == '.') {
        has_point = true;
        bool non_zero_seen = false;
        for (++at; at < end && is_digit(field[at]); ++at) {
            ++shape.fraction_digits;
            if (field[at] != '0') non_zero_seen = true;
            if (!non_zero_seen) ++shape.fraction_zeros;
            if (non_zero_seen || shape.integer_digits > 0)
                shape.significant += static_cast<char>(field[at]);
        }
        if (at == end) return shape;
    } else if (shape.integer_digits == 0) {
        return std::nullopt; // nothing before an exponent letter or any other character
    }

    const uint8_t letter = field[at];
    if (letter == 'D' || letter == 'd') {
        if (!d_exponent_allowed) return std::nullopt;
        field[at] = 'E';
    } else if (letter != 'E' && letter != 'e') {
        return std::nullopt;
    }
    if (has_point && shape.fraction_digits == 0) return std::nullopt; // "5.E"
    if (shape.integer_digits == 0 && shape.fraction_digits == shape.fraction_zeros)
        return std::nullopt; // "0.0E": only zeros before the letter
    ++at;

    bool negative_exponent = false;
    if (at < end && (field[at] == '-' || field[at] == '+')) {
        negative_exponent = field[at] == '-';
        ++at;
    }
    const std::size_t first_exponent_digit = at;
    for (; at < end && is_digit(field[at]); ++at) {
        if (at > first_exponent_digit && field[first_exponent_digit] == '0') return std::nullopt;
        shape.exponent = std::min(shape.exponent * 10 + (field[at] - '0'), exponent_cap);
    }
    if (at != end) return std::nullopt;
    if (negative_exponent) shape.exponent = -shape.exponent;
    return shape;
}

// The sign of the first difference between the leading digits of `digits` and `bound`, over
// the shorter of the two; 0 when they agree that far.
int compare_leading_digits(std::string_view digits, std::string_view bound) {
    const std::size_t count = std::min(digits.size(), bound.size());
    for (std::size_t at = 0; at < count; ++at)
        if (digits[at] != bound[at]) return digits[at] < bound[at] ? -1 : 1;
    return 0;
}

bool within_range(const NumberShape& shape, const PrecisionLimits& limits) {
    int64_t fraction_digits = shape.fraction_digits;
    int64_t fraction_zeros = shape.fraction_zeros;
    if (fraction_zeros == 1 && fraction_digits == 1) fraction_zeros = fraction_digits = 0;
    if (fraction_zeros >= limits.zero_run_limit) return false;

    const int64_t integer_digits = shape.integer_digits;
    if (integer_digits == 0 && fraction_digits <= fraction_zeros) return true; // a zero
    const int64_t m = (integer_digits > 0 ? integer_digits : -fraction_zeros) + shape.exponent;
    if (m > limits.largest_exponent) return false;
    if (m == limits.largest_exponent &&
        compare_leading_digits(shape.significant, limits.largest) > 0)
        return false;
    if (integer_digits > 0 && fraction_digits > 0 &&
        integer_digits + fraction_digits > limits.digit_limit)
        return false;
    if (integer_digits == 0 && fraction_digits - fraction_zeros > limits.digit_limit) return false;
    if (m < limits.smallest_exponent) return false;
    if (m == limits.smallest_exponent &&
        compare_leading_digits(shape.significant, limits.smallest) < 0)
        return false;
    return true;
}

void store_extended(long double value, void* target) {
    auto* bytes = static_cast<uint8_t*>(target);
    std::memcpy(bytes, &value, extended_value_bytes);
    std::memset(bytes + extended_value_bytes, 0, extended_target_bytes - extended_value_bytes);
}

// strtof and strtod convert the longest number at the start of the text: an incomplete
// "1E-" stores 1 and a lone "-" stores 0, where a formatted scan would fail and leave the
// target holding the value of a longer line that was since shortened. The digit checks stop
// at the leading digits of the largest value, so a number just above it can still pass them;
// one that converts to infinity is refused rather than stored.
template <typename Number>
bool store_finite(Number value, void* target) {
    if (std::isinf(value)) return false;
    if (target) std::memcpy(target, &value, sizeof value);
    return true;
}

bool store_number_text(std::span<const uint8_t> field, uint32_t bits, void* target) {
    const std::string text(field.begin(), field.end());
    if (bits == single_bits) return store_finite(std::strtof(text.c_str(), nullptr), target);
    const double value = std::strtod(text.c_str(), nullptr);
    if (bits == double_bits) return store_finite(value, target);
    // Extended precision has no range check: the number goes through a double and is stored
    // widened, so 0.1 holds the double nearest 0.1 and 1E400 holds infinity.
    if (target) store_extended(static_cast<long double>(value), target);
    return true;
}

void store_literal_value(uint64_t value, uint32_t bits, void* target) {
    if (bits == single_bits) {
        const auto converted = static_cast<float>(value);
        std::memcpy(target, &converted, sizeof converted);
    } else if (bits == double_bits) {
        const auto converted = static_cast<double>(value);
        std::memcpy(target, &converted, sizeof converted);
    } else {
        store_extended(static_cast<long double>(value), target);
    }
}

} // namespace

namespace line_input_parts {

bool accept_float_field(std::span<uint8_t> field, uint32_t type, void* target) {
    const uint32_t bits = type & input_type::size_bits_mask;
    const PrefixedLiteral literal =
        parse_prefixed_literal(field.data(), static_cast<int32_t>(field.size()));
    if (literal.kind != 0) {
        if (target) store_literal_value(literal.value, bits, target);
        return true;
    }
    const std::optional<NumberShape> shape = read_number_shape(field, bits != single_bits);
    if (!shape) return false;
    if (bits == single_bits && !within_range(*shape, single_limits)) return false;
    if (bits == double_bits && !within_range(*shape, double_limits)) return false;
    return store_number_text(field, bits, target);
}

} // namespace line_input_parts

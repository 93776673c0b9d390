// Integer fields: prefixed literals and decimal numbers checked against the target's range.
#include "runtime/input/detail/line_input_parts.h"
#include "runtime/input/line_input.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

int32_t digits_needed(uint64_t mask, uint32_t radix) {
    int32_t digits = 0;
    for (; mask != 0; mask /= radix)
        ++digits;
    return digits;
}

constexpr uint32_t radix_of_kind(int32_t kind) {
    return kind == 1 ? 16 : kind == 2 ? 8 : 2;
}

// A prefixed literal gives the bit pattern itself (&HFFFF in a signed 16-bit target is -1),
// so it must fit the mask both by value and by the number of digits typed.
std::optional<uint64_t> prefixed_pattern(const PrefixedLiteral& literal, std::size_t digit_count,
                                         uint32_t bits) {
    if (bits == 64) return literal.value;
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    if (literal.value > mask) return std::nullopt;
    if (digit_count > static_cast<std::size_t>(digits_needed(mask, radix_of_kind(literal.kind))))
        return std::nullopt;
    return literal.value;
}

// The sign and digits of a decimal field: an optional '-' (signed targets only), then digits
// with no leading zero before further digits. Nothing when any other character appears.
struct DecimalDigits {
    bool negative = false;
    std::span<const uint8_t> digits;
};

std::optional<DecimalDigits> split_decimal(std::span<const uint8_t> field, bool is_unsigned) {
    DecimalDigits decimal;
    decimal.digits = field;
    if (!is_unsigned && !field.empty() && field[0] == '-') {
        decimal.negative = true;
        decimal.digits = field.subspan(1);
    }
    if (decimal.digits.size() > 1 && decimal.digits[0] == '0') return std::nullopt;
    for (const uint8_t c : decimal.digits)
        if (!is_digit(c)) return std::nullopt;
    return decimal;
}

// 8, 16 and 32 bits: the value may reach mask / 2 (mask / 2 + 1 when negative) in a signed
// target, the mask in an unsigned one. A lone '-' is 0.
std::optional<uint64_t> narrow_decimal_pattern(std::span<const uint8_t> field, uint32_t bits,
                                               bool is_unsigned) {
    const std::optional<DecimalDigits> decimal = split_decimal(field, is_unsigned);
    if (!decimal) return std::nullopt;
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    const uint64_t limit = is_unsigned ? mask : mask / 2 + (decimal->negative ? 1 : 0);
    uint64_t value = 0;
    for (const uint8_t digit : decimal->digits) {
        value = value * 10 + (digit - '0');
        if (value > limit) return std::nullopt;
    }
    return decimal->negative ? 0 - value : value;
}

// 64 bits: at most 19 digits (signed) or 20 (unsigned); a number of exactly that many digits
// is compared digit by digit with the largest one the target holds.
std::optional<uint64_t> wide_decimal_pattern(std::span<const uint8_t> field, bool is_unsigned) {
    const std::optional<DecimalDigits> decimal = split_decimal(field, is_unsigned);
    if (!decimal) return std::nullopt;
    const char* largest = is_unsigned         ? "18446744073709551615"
                          : decimal->negative ? "9223372036854775808"
                                              : "9223372036854775807";
    const std::size_t largest_digits = std::strlen(largest);
    if (decimal->digits.size() > largest_digits) return std::nullopt;
    if (decimal->digits.size() == largest_digits &&
        std::memcmp(decimal->digits.data(), largest, largest_digits) > 0)
        return std::nullopt;

    const std::string text(field.begin(), field.end());
    // strtoll gives 0 for a lone '-', where a formatted scan would fail and store nothing.
    if (is_unsigned) return std::strtoull(text.c_str(), nullptr, 10);
    return static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

void store_pattern(uint64_t pattern, uint32_t bits, void* target) {
    auto* bytes = static_cast<uint8_t*>(target);
    for (uint32_t byte = 0; byte < bits / 8; ++byte)
        bytes[byte] = static_cast<uint8_t>(pattern >> (8 * byte));
}

} // namespace

namespace line_input_parts {

bool accept_integer_field(std::span<const uint8_t> field, uint32_t type, void* target) {
    const uint32_t bits = type & input_type::size_bits_mask;
    const bool is_unsigned = (type & input_type::unsigned_integer) != 0;
    const PrefixedLiteral literal =
        parse_prefixed_literal(field.data(), static_cast<int32_t>(field.size()));
    std::optional<uint64_t> pattern;
    if (literal.kind != 0)
        pattern = prefixed_pattern(literal, field.size() < 2 ? 0 : field.size() - 2, bits);
    else if (bits == 64)
        pattern = wide_decimal_pattern(field, is_unsigned);
    else
        pattern = narrow_decimal_pattern(field, bits, is_unsigned);
    if (!pattern) return false;
    if (target) store_pattern(*pattern, bits, target);
    return true;
}

} // namespace line_input_parts

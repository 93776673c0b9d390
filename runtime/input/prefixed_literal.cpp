// Fields typed as &H, &O or &B literals: their kind and the value of their digits.
#include "runtime/input/line_input.h"

#include <optional>

namespace {

struct LiteralBase {
    int32_t kind;
    uint32_t radix;
    int32_t max_digits;
};

constexpr LiteralBase hexadecimal{1, 16, 16};
constexpr LiteralBase octal{2, 8, 22};
constexpr LiteralBase binary{3, 2, 64};

std::optional<LiteralBase> base_of_letter(uint8_t letter) {
    switch (letter) {
    case 'H':
    case 'h':
        return hexadecimal;
    case 'O':
    case 'o':
        return octal;
    case 'B':
    case 'b':
        return binary;
    default:
        return std::nullopt;
    }
}

std::optional<uint32_t> digit_value(uint8_t digit, uint32_t radix) {
    uint32_t value = 0;
    if (digit >= '0' && digit <= '9')
        value = digit - '0';
    else if (digit >= 'A' && digit <= 'F')
        value = digit - 'A' + 10;
    else if (digit >= 'a' && digit <= 'f')
        value = digit - 'a' + 10;
    else
        return std::nullopt;
    if (value >= radix) return std::nullopt;
    return value;
}

} // namespace

PrefixedLiteral parse_prefixed_literal(const uint8_t* field, int32_t length) {
    // An empty field and a lone '&' are the start of a hexadecimal literal still being typed.
    if (length <= 0) return {hexadecimal.kind, 0};
    if (field[0] != '&') return {};
    if (length == 1) return {hexadecimal.kind, 0};
    const std::optional<LiteralBase> base = base_of_letter(field[1]);
    if (!base) return {};

    const int32_t digit_count = length - 2;
    if (digit_count > base->max_digits) return {};
    // 22 octal digits hold 66 bits: only a leading 0 or 1 keeps the value within 64.
    if (base->radix == 8 && digit_count == base->max_digits && field[2] > '1') return {};
    uint64_t value = 0;
    for (int32_t at = 2; at < length; ++at) {
        const std::optional<uint32_t> digit = digit_value(field[at], base->radix);
        if (!digit) return {};
        value = value * base->radix + *digit;
    }
    return {base->kind, value};
}

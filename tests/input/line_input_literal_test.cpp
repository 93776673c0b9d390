// Prefixed literals (&H, &O, &B): their kind, value and digit limits.
#include "runtime/input/line_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In the table, kind is 1 after &H, 2 after &O and 3 after &B, in either case. A refused field
// gives 0 with value 0.
struct LiteralCase {
    std::string field;
    int32_t kind;
    uint64_t value;
};

// All 64 bits set: the largest value each base must reach.
constexpr uint64_t all_ones = ~uint64_t{0};

// The digit limits are 16 for hex, 64 for binary, and 22 for octal only when the first digit is 0
// or 1. A 1 followed by 21 sevens is 1 + 63 bits, which fills 64 bits.
const LiteralCase literal_cases[] = {
    {"", 1, 0},
    {"&", 1, 0},
    {"&H", 1, 0},
    {"&o", 2, 0},
    {"&b", 3, 0},
    {"&h1F", 1, 31},
    {"&HaB", 1, 0xAB},
    {"&O17", 2, 15},
    {"&B101", 3, 5},
    {"&HFFFFFFFFFFFFFFFF", 1, all_ones},
    {"&H10000000000000000", 0, 0}, // 17 digits
    {"&O" + std::string("1") + std::string(21, '7'), 2, all_ones},
    {"&O" + std::string(22, '0'), 2, 0},
    {"&O2" + std::string(21, '0'), 0, 0}, // 22 digits starting above 1: beyond 64 bits
    {"&O" + std::string(23, '0'), 0, 0},
    {"&B" + std::string(64, '1'), 3, all_ones},
    {"&B" + std::string(65, '0'), 0, 0},
    {"&HG", 0, 0},
    {"&O8", 0, 0},
    {"&B2", 0, 0},
    {"&B1 ", 0, 0},
    {"&X1", 0, 0},
    {"&1", 0, 0},
    {"12", 0, 0},
    {"-&H1", 0, 0},
};

// Each parameterized case is named by its field in quotes in test output.
void PrintTo(const LiteralCase& c, std::ostream* os) {
    *os << '"' << c.field << '"';
}

class PrefixedLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(PrefixedLiteralTest, KindAndValue) {
    const LiteralCase& c = GetParam();
    // The field is passed as bytes with an explicit length, so any character in it is parsed.
    const PrefixedLiteral literal = parse_prefixed_literal(
        reinterpret_cast<const uint8_t*>(c.field.data()), static_cast<int32_t>(c.field.size()));
    EXPECT_EQ(literal.kind, c.kind) << c.field;
    EXPECT_EQ(literal.value, c.value) << c.field;
}

INSTANTIATE_TEST_SUITE_P(Fields, PrefixedLiteralTest, ::testing::ValuesIn(literal_cases));

} // namespace

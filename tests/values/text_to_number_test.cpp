// Text to number: decimal numbers with exponents, prefixed literals, and text that is no number.
#include "runtime/values/text_to_number.h"

#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// One text and the exact value it must give; the sign counts as well, so a case written as 0
// requires +0, not -0.
struct TextCase {
    std::string text;
    long double value;
};

class TextToNumberTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_runtime_for_tests(); }

    // Checks each value exactly, with its sign, and that none of the texts raised an error.
    static void expect_values(const std::vector<TextCase>& cases) {
        for (const auto& c : cases) {
            const long double value = text_view_to_number(c.text);
            // Compares exactly, not within a tolerance, and the signbit check that follows tells
            // -0 from +0: "-0" and "-0.000e7" must give +0.
            EXPECT_EQ(value, c.value) << "[" << c.text << "]";
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << "[" << c.text << "]";
        }
        // Checked once after every case, so an error raised by any text in the list fails the
        // whole test.
        EXPECT_EQ(runtime_control.pending_error, 0);
    }
};

// Blanks and tabs inside a number are skipped ("1 2" gives 12). D works as an exponent letter like
// E. An exponent letter with no digits, or with a second sign, counts as exponent 0 ("1e-+3" gives
// 1). A second point or exponent letter ends the scan ("1E2E3" gives 100).
TEST_F(TextToNumberTest, DecimalNumbersReadTheirLeadingNumberOnly) {
    expect_values({
        {"  -12.5xyz", -12.5L},
        {"12E-2", 0.12L},
        {"0.05E-2", 0.0005L},
        {"1.5D3", 1500},
        {"1d2", 100},
        {"1e+3", 1000},
        {"-1e-5", -1e-5L},
        {".5", 0.5L},
        {"-.5", -0.5L},
        {"5.", 5},
        {"12.0", 12},
        {"+7", 7},
        {"3.14159265358979323846", 3.14159265358979323846L},
        {"0.000123", 0.000123L},
        {"007", 7},
        {"1e", 1},
        {"1.2.3", 1.2L},
        {"1e-+3", 1},
        {"1E2E3", 100},
        {"1 2", 12},
        {"\t3\t.\t5", 3.5L},
        {"1 e 0 2", 100},
    });
}

// A second sign ends the scan before any digit ("--5"). A sign before a prefixed literal gives 0
// too ("-&H10").
TEST_F(TextToNumberTest, TextWithoutSignificantDigitsGivesZero) {
    expect_values({
        {"", 0},
        {"+", 0},
        {".", 0},
        {"E5", 0},
        {"--5", 0},
        {"-0", 0},
        {"-0.000e7", 0},
        {"abc", 0},
        {"   ", 0},
        {"-&H10", 0},
    });
}

// Lengths past 18 digits must equal the compiler's own long double literal for the same text.
TEST_F(TextToNumberTest, IntegersUpTo18DigitsAreExactAndLongerOnesAreScanned) {
    expect_values({
        {"123456789012345678", 123456789012345678.0L},
        {"-999999999999999999", -999999999999999999.0L},
        {"1234567890123456789", 1234567890123456789.0L},
        {"18446744073709551617", 18446744073709551617.0L},
        {"123456789012345678901234567890", 123456789012345678901234567890.0L},
    });
}

// Overflow gives infinity and underflow gives 0, both without a pending error. Leading zeros of an
// exponent are not significant, so the last case has exponent -1.
TEST_F(TextToNumberTest, ExtremeExponentsGiveTheScannedValue) {
    const long double infinity = std::numeric_limits<long double>::infinity();
    expect_values({
        {"1E400", 1e400L},
        {"-2.5D-4000", -2.5e-4000L},
        {"1E5000", infinity},
        {"1E-5000", 0},
        // A 19th significant exponent digit ends the scan: the exponent is 18 nines.
        {"1E9999999999999999999", infinity},
        {"1E-0000000000000000000000001", 0.1L},
    });
}

// Digits past the buffer still set the scale: 1 followed by 299 zeros, then ".5E-299", comes out
// as exactly 1.
TEST_F(TextToNumberTest, DigitsBeyondTheBufferKeepTheMagnitude) {
    const std::string three_hundred_digits = "1" + std::string(299, '0');
    const std::string long_fraction = "0." + std::string(400, '3');
    expect_values({
        {three_hundred_digits, 1e299L},
        {three_hundred_digits + ".5E-299", 1},
        {long_fraction, 0.333333333333333333333333333L},
    });
}

// The digits are read as a 64-bit two's-complement pattern, so sixteen F's give -1. Leading zeros
// do not count toward the 64 bits. The first digit invalid for the base ends the scan ("&B102"
// gives 2). A missing digit, an unknown letter or a space after & gives 0.
TEST_F(TextToNumberTest, PrefixedLiteralsAreSixtyFourBitPatterns) {
    expect_values({
        {"&HFF", 255},
        {"&hff", 255},
        {"  &H10", 16},
        {"&H00000000000000000000FF", 255},
        {"&HFFFFFFFFFFFFFFFF", -1},
        {"&H8000000000000000", -9223372036854775807.0L - 1},
        {"&HFFxyz", 255},
        {"&O777", 511},
        {"&o17", 15},
        {"&O1777777777777777777777", -1},
        {"&B102", 2},
        {"&b" + std::string(64, '1'), -1},
        {"&H", 0},
        {"&", 0},
        {"&HG", 0},
        {"&X12", 0},
        {"& H1", 0},
    });
}

// Each text needs one bit more than 64: 17 hex digits, an octal 2 followed by 21 zeros, 23 octal
// ones, or 65 binary digits.
TEST_F(TextToNumberTest, PrefixedLiteralsBeyondSixtyFourBitsRaiseOverflow) {
    const std::string too_long[] = {
        "&H10000000000000000",
        "&O2000000000000000000000",
        "&O11111111111111111111111",
        "&B1" + std::string(64, '0'),
    };
    for (const auto& text : too_long) {
        // Cleared before each text so that each overflow is seen on its own.
        runtime_control.pending_error = 0;
        EXPECT_EQ(text_view_to_number(text), 0) << text;
        EXPECT_EQ(runtime_control.pending_error, error_number::overflow) << text;
    }
}

} // namespace

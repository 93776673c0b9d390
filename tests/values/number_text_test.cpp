// The printed form of numbers: typical values, type limits, rounding edges, INF and NAN.
#include "runtime/values/number_text.h"

#include "tests/values/number_text_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Value is deduced from both arguments, so the value passed must have exactly the type the
// formatter takes; for example, c.value below is int64_t for format_signed. The formatter's
// returned length bounds the string.
template <typename Value>
std::string text_of(std::size_t (*format)(Value, char*), Value value) {
    char out[number_text_max_length];
    return std::string(out, format(value, out));
}

std::string single_text(float value) {
    return text_of(format_single, value);
}
std::string double_text(double value) {
    return text_of(format_double, value);
}
std::string extended_text(long double value) {
    return text_of(format_extended, value);
}

// A single case is checked through static_cast<float>(value), so the single text is that of the
// nearest float.
struct FloatCase {
    double value;
    const char* single; // nullptr: the value has no single-precision form
    const char* double_precision;
};

// A non-negative number gets a leading space, and a zero before the point is dropped, as in " .5";
// -0.0 also prints " 0". Single keeps 7 digits in fixed form while the exponent is at most 6 and
// the exponent minus the shown digits is at least -8. 12345678 has exponent 7, so it takes E form
// rounded to 1.234568. For .00000001, -8 − 1 = -9 breaks the second rule, while double's limit of
// -17 keeps it fixed.
TEST(NumberTextTest, TypicalValuesPrintInBothPrecisions) {
    const FloatCase cases[] = {
        {0.0, " 0", " 0"},
        {-0.0, " 0", " 0"},
        {1, " 1", " 1"},
        {-1, "-1", "-1"},
        {105, " 105", " 105"},
        {0.5, " .5", " .5"},
        {-0.5, "-.5", "-.5"},
        {100.1, " 100.1", " 100.1"},
        {1234567, " 1234567", " 1234567"},
        {12345678, " 1.234568E+07", " 12345678"},
        {0.001, " .001", " .001"},
        {0.0000001, " .0000001", " .0000001"},
        {0.00000001, " 1E-08", " .00000001"},
        {1.5e20, " 1.5E+20", " 1.5D+20"},
        {1.0 / 3, " .3333333", " .3333333333333333"},
        {3.14159265, " 3.141593", " 3.14159265"},
        {1e100, nullptr, " 1D+100"},
        {1.23456789012345678e17, " 1.234568E+17", " 1.234567890123457D+17"},
    };
    for (const auto& c : cases) {
        if (c.single != nullptr) {
            EXPECT_EQ(single_text(static_cast<float>(c.value)), c.single) << c.value;
        }
        EXPECT_EQ(double_text(c.value), c.double_precision) << c.value;
    }
}

// Under the same rule, .1234567 gives -1 − 7 = -8 and stays fixed. .01234567 gives -2 − 7 = -9 and
// goes to E form, and 1E+07 has exponent 7, which is more than 6.
TEST(NumberTextTest, FixedFormEndsWhereTheDigitsNoLongerFit) {
    const struct {
        float value;
        const char* text;
    } single_cases[] = {
        {0.1234567f, " .1234567"}, {0.01234567f, " 1.234567E-02"}, {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+07"},   {1000000.0f, " 1000000"},       {-0.00001f, "-.00001"},
    };
    for (const auto& c : single_cases)
        EXPECT_EQ(single_text(c.value), c.text) << c.value;

    // For doubles the limits are exponent 15 and -17. 1e-16 gives -16 − 1 = -17 and is fixed,
    // while 1e-17 gives -18 and is not. An exponent below 100 keeps two digits, as in D-97, and
    // 1e100 shows three.
    const struct {
        double value;
        const char* text;
    } double_cases[] = {
        {1e16, " 1D+16"},
        {1e15, " 1000000000000000"},
        {999999999999999.9, " 1000000000000000"},
        {1e-16, " .0000000000000001"},
        {1e-17, " 1D-17"},
        {1.5e-17, " 1.5D-17"},
        {-123.456e-99, "-1.23456D-97"},
    };
    for (const auto& c : double_cases)
        EXPECT_EQ(double_text(c.value), c.text) << c.value;
}

// When the 16th significant digit is 9, the value is printed from 15 digits. For example, 0.7 +
// 0.1 is 0.7999999999999999, which at 15 digits is 8.00000000000000E-01 and prints " .8".
TEST(NumberTextTest, DoubleWhoseSixteenthDigitIsNinePrintsWithFifteen) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {9.999999999999999e-20, " 1D-19"},
        {0.7 + 0.1, " .8"},
        {-(1.0 - 1e-16), "-1"},
        {1.2345678901234569e-5, " 1.234567890123457D-05"},
        // All 16 digits left of the point: the fixed rendering rounds to units and keeps the 9.
        {1234567890123459.0, " 1234567890123459"},
        {1000000000000009.0, " 1000000000000009"},
        {123456789012345.9, " 123456789012346"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(double_text(c.value), c.text) << c.value;
}

// Each of these values lies exactly halfway, and the last kept digit goes to the even one:
// 1234567.5 becomes 1234568 and 1234568.5 stays at 1234568.
TEST(NumberTextTest, ExactTiesRoundToEven) {
    EXPECT_EQ(single_text(1234567.5f), " 1234568");
    EXPECT_EQ(single_text(1234568.5f), " 1234568");
    EXPECT_EQ(single_text(0.5f * 1.5f), " .75");
    EXPECT_EQ(double_text(1234567890123456.5), " 1234567890123456");
    EXPECT_EQ(double_text(1234567890123457.5), " 1234567890123458");
    EXPECT_EQ(double_text(1234567890123458.5), " 1234567890123458");
}

// The extremes, including the smallest subnormals, still print the full 7 or 16 digits. Double's
// largest and smallest exponents take three digits.
TEST(NumberTextTest, TypeLimitsPrintInExponentForm) {
    using single_limits = std::numeric_limits<float>;
    using double_limits = std::numeric_limits<double>;
    EXPECT_EQ(single_text(single_limits::max()), " 3.402823E+38");
    EXPECT_EQ(single_text(single_limits::lowest()), "-3.402823E+38");
    EXPECT_EQ(single_text(single_limits::min()), " 1.175494E-38");
    EXPECT_EQ(single_text(single_limits::denorm_min()), " 1.401298E-45");
    EXPECT_EQ(double_text(double_limits::max()), " 1.797693134862316D+308");
    EXPECT_EQ(double_text(double_limits::lowest()), "-1.797693134862316D+308");
    EXPECT_EQ(double_text(double_limits::min()), " 2.225073858507201D-308");
    EXPECT_EQ(double_text(double_limits::denorm_min()), " 4.940656458412465D-324");
    EXPECT_EQ(double_text(double_limits::epsilon()), " 2.220446049250313D-16");
}

// Infinities keep their sign, but every NaN prints " NAN" whatever its sign, and a signalling NaN
// prints the same way.
TEST(NumberTextTest, InfinitiesAndNanHaveTheirOwnTexts) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(double_text(infinity), " INF");
    EXPECT_EQ(double_text(-infinity), "-INF");
    EXPECT_EQ(double_text(nan), " NAN");
    EXPECT_EQ(double_text(-nan), " NAN");
    EXPECT_EQ(single_text(static_cast<float>(infinity)), " INF");
    EXPECT_EQ(single_text(static_cast<float>(-infinity)), "-INF");
    EXPECT_EQ(single_text(std::numeric_limits<float>::signaling_NaN()), " NAN");
    EXPECT_EQ(single_text(-std::numeric_limits<float>::quiet_NaN()), " NAN");
}

// Conversion to double decides the text. 1e4000L lies beyond double's range and prints as a signed
// INF, while 1e-4000L becomes zero and prints " 0".
TEST(NumberTextTest, ExtendedPrintsAsItsNearestDouble) {
    EXPECT_EQ(extended_text(1.0L / 3), " .3333333333333333");
    EXPECT_EQ(extended_text(-1.5e20L), "-1.5D+20");
    EXPECT_EQ(extended_text(1e4000L), " INF");
    EXPECT_EQ(extended_text(-1e4000L), "-INF");
    EXPECT_EQ(extended_text(1e-4000L), " 0");
    EXPECT_EQ(extended_text(std::numeric_limits<long double>::quiet_NaN()), " NAN");
}

// Integers follow the same sign rule as floats, and both 64-bit extremes print every digit.
TEST(NumberTextTest, IntegersPrintWithASpaceOrAMinusSign) {
    const struct {
        int64_t value;
        const char* text;
    } signed_cases[] = {
        {0, " 0"},
        {7, " 7"},
        {-7, "-7"},
        {INT8_MIN, "-128"},
        {INT16_MAX, " 32767"},
        {INT32_MIN, "-2147483648"},
        {INT64_MAX, " 9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& c : signed_cases)
        EXPECT_EQ(text_of(format_signed, c.value), c.text);

    const struct {
        uint64_t value;
        const char* text;
    } unsigned_cases[] = {
        {0, " 0"},
        {UINT8_MAX, " 255"},
        {UINT32_MAX, " 4294967295"},
        {UINT64_MAX, " 18446744073709551615"},
    };
    for (const auto& c : unsigned_cases)
        EXPECT_EQ(text_of(format_unsigned, c.value), c.text);
}

// The reference must itself agree with the known printed forms, or the random comparisons prove
// nothing.
TEST(NumberTextTest, ReferenceAgreesWithKnownPrintedForms) {
    // These cases take the reference down each of its paths: E form, a value small enough to need
    // the exponent, the dropped leading zero, a three-digit exponent, negative zero, the
    // 16th-digit-9 rule on both sides of the point, and both integer functions.
    EXPECT_EQ(number_text_reference::single_text(12345678.0f), " 1.234568E+07");
    EXPECT_EQ(number_text_reference::single_text(0.00000001f), " 1E-08");
    EXPECT_EQ(number_text_reference::single_text(-0.5f), "-.5");
    EXPECT_EQ(number_text_reference::double_text(1e100), " 1D+100");
    EXPECT_EQ(number_text_reference::double_text(-0.0), " 0");
    EXPECT_EQ(number_text_reference::double_text(9.999999999999999e-20), " 1D-19");
    EXPECT_EQ(number_text_reference::double_text(999999999999999.9), " 1000000000000000");
    EXPECT_EQ(number_text_reference::double_text(1.23456789012345678e17), " 1.234567890123457D+17");
    EXPECT_EQ(number_text_reference::signed_text(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(number_text_reference::unsigned_text(0), " 0");
}

} // namespace

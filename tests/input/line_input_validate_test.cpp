// Checking a field against its target's type: integer ranges, float shapes and ranges, strings,
// and what is stored (only the target's own bytes, nothing when refused or untouched).
#include "runtime/input/detail/line_input_parts.h"
#include "runtime/input/line_input.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_ops.h"
#include "runtime/values/string_startup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

using line_input_parts::accept_field;

// Every byte of a target starts at this value, so a refused field, an untouched target or a write
// past the target's own size shows up as a changed byte when the whole array is compared.
constexpr uint8_t untouched_byte = 0xAA;
using TargetBytes = std::array<uint8_t, 32>;

// 32 bytes is more than any target type in these tables needs (at most 8 for an integer or double,
// 10 for extended), so a write past the target's size lands in bytes the test still expects to
// hold the untouched value.
TargetBytes untouched_target() {
    TargetBytes bytes;
    bytes.fill(untouched_byte);
    return bytes;
}

// The span points at the string's own characters rather than a copy, so accept_field can rewrite
// the field in place, as the D-to-E test relies on; the string must outlive the span.
std::span<uint8_t> bytes_of(std::string& text) {
    return {reinterpret_cast<uint8_t*>(text.data()), text.size()};
}

namespace it = input_type;
// A signed integer type is just its size in bits; an unsigned one adds the unsigned_integer flag,
// which size_bits_mask later strips to recover the size.
constexpr uint32_t s8 = 8, s16 = 16, s32 = 32, s64 = 64;
constexpr uint32_t u8 = it::unsigned_integer | 8, u16 = it::unsigned_integer | 16,
                   u32 = it::unsigned_integer | 32, u64 = it::unsigned_integer | 64;

struct IntegerCase {
    uint32_t type;
    std::string field;
    // Holds the expected bytes as a 64-bit pattern so one column serves every width; a negative
    // value is given by its two's complement, e.g. -128 stores the low byte 0x80 in an 8-bit
    // target.
    std::optional<uint64_t> stored; // the bit pattern; nothing when refused
};

// Rules the table pins down: an empty field and a lone "-" store 0 for signed types, but "-" is
// refused for unsigned; a leading zero ("05", "007") and a "+" are refused; a bare "&" stores 0
// and an unknown base letter is refused; &H, &O and &B values are refused when they have more
// digits than the type's width allows, even if the value fits, so "&H0FF" fails for 8 bits
// although it equals 255.
const IntegerCase integer_cases[] = {
    {s8, "", 0},
    {s8, "127", 127},
    {s8, "128", std::nullopt},
    {s8, "-128", static_cast<uint64_t>(-128)},
    {s8, "-129", std::nullopt},
    {s8, "-", 0},
    {s8, "-0", 0},
    {s8, "0", 0},
    {s8, "05", std::nullopt},
    {s8, "-05", std::nullopt},
    {s8, "+5", std::nullopt},
    {s8, "1a", std::nullopt},
    {s8, "1 ", std::nullopt},
    {s8, "99999999999999999999999", std::nullopt},
    {s8, "&HFF", 0xFF},
    {s8, "&H100", std::nullopt},
    {s8, "&H0FF", std::nullopt}, // three digits where the mask needs two
    {s8, "&O377", 0377},
    {s8, "&O0377", std::nullopt},
    {s8, "&B11111111", 0xFF},
    {s8, "&B011111111", std::nullopt},
    {s8, "&", 0},
    {s8, "&K", std::nullopt},
    {u8, "255", 255},
    {u8, "256", std::nullopt},
    {u8, "-", std::nullopt},
    {u8, "-1", std::nullopt},
    {s16, "32767", 32767},
    {s16, "32768", std::nullopt},
    {s16, "-32768", static_cast<uint64_t>(-32768)},
    {s16, "&HFFFF", 0xFFFF}, // the bit pattern: -1
    {s16, "&O177777", 0177777},
    {s16, "&O0000000", std::nullopt},
    {u16, "65535", 65535},
    {u16, "65536", std::nullopt},
    {s32, "2147483647", 2147483647},
    {s32, "2147483648", std::nullopt},
    {s32, "-2147483648", static_cast<uint64_t>(-2147483648LL)},
    {s32, "&HFFFFFFFF", 0xFFFFFFFF},
    {s32, "&H0FFFFFFFF", std::nullopt},
    {u32, "4294967295", 4294967295},
    {u32, "4294967296", std::nullopt},
    {s64, "9223372036854775807", 9223372036854775807ULL},
    {s64, "9223372036854775808", std::nullopt},
    {s64, "-9223372036854775808", 0x8000000000000000ULL},
    {s64, "-9223372036854775809", std::nullopt},
    {s64, "8999999999999999999", 8999999999999999999ULL},
    {s64, "10000000000000000000", std::nullopt}, // 20 digits
    {s64, "-", 0},
    {s64, "007", std::nullopt},
    {s64, "&HFFFFFFFFFFFFFFFF", ~uint64_t{0}},
    {s64, "&O1777777777777777777777", ~uint64_t{0}},
    {s64, "&O2000000000000000000000", std::nullopt},
    {u64, "18446744073709551615", ~uint64_t{0}},
    {u64, "18446744073709551616", std::nullopt},
    {u64, "99999999999999999999", std::nullopt},
    {u64, "-1", std::nullopt},
};

// gtest calls this to name a failing parameter; the type is printed in hex so the unsigned flag
// shows beside the size.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << "type " << std::hex << c.type << " [" << c.field << ']';
}

class IntegerFieldTest : public ::testing::TestWithParam<IntegerCase> {};

// Validity must match whether the case stores anything, and the target must equal untouched bytes
// with only its first size/8 bytes replaced, low byte first; e.g. s16 with "-32768" expects bytes
// 0x00, 0x80, then 30 bytes of 0xAA.
TEST_P(IntegerFieldTest, ValidityAndStoredBytes) {
    const IntegerCase& c = GetParam();
    std::string field = c.field;
    TargetBytes target = untouched_target();
    EXPECT_EQ(accept_field(bytes_of(field), c.type, target.data()), c.stored.has_value())
        << c.field;
    TargetBytes expected = untouched_target();
    if (c.stored) {
        // The mask leaves only the size in bits: (unsigned_integer | 32) gives 32, so 4 bytes.
        const uint32_t size_bytes = (c.type & it::size_bits_mask) / 8;
        for (uint32_t byte = 0; byte < size_bytes; ++byte)
            expected[byte] = static_cast<uint8_t>(*c.stored >> (8 * byte));
    }
    EXPECT_EQ(target, expected) << c.field;
}

INSTANTIATE_TEST_SUITE_P(Fields, IntegerFieldTest, ::testing::ValuesIn(integer_cases));

// Single precision is named by its own flag; double and extended are floating_point combined with
// a size, and the test below treats any size other than 32 or 64 as the 10-byte extended form.
constexpr uint32_t single_type = it::single_precision;
constexpr uint32_t double_type = it::floating_point | 64;
constexpr uint32_t extended_type = it::floating_point | 256;

struct FloatCase {
    uint32_t type;
    std::string field;
    // A long double can hold the expected value for every target width; the test narrows it to
    // float or double before comparing bytes.
    std::optional<long double> stored; // nothing when refused
};

// With a point present, more than eight significant digits are refused ("12345678.9"), but a run
// of plain digits is not limited that way ("123456789"), and zeros just after "0." do not count
// ("0.00012345678"). An exponent needs a mantissa other than zero and a fraction after any point
// ("5.E5" and "0E5" refused, "5.0E5" accepted), and must not start with a zero ("1E05"). A value
// that passes every digit check but rounds to infinity ("3.4028236E38") or below the smallest
// single ("1E-46") is refused.
const FloatCase float_cases[] = {
    {single_type, "", 0},
    {single_type, "12.5", 12.5},
    {single_type, "12.5.", std::nullopt},
    {single_type, "12a", std::nullopt},
    {single_type, "05", std::nullopt},
    {single_type, "00", std::nullopt},
    {single_type, "0.5", 0.5},
    {single_type, ".5", 0.5},
    {single_type, "-.5", -0.5},
    {single_type, ".", 0},
    {single_type, "-", 0},
    {single_type, "12.", 12},
    {single_type, "12345678.9", std::nullopt}, // nine digits around the point
    {single_type, "1234567.8", 1234567.8f},
    {single_type, "123456789", 123456789.0f},
    {single_type, "12345678.0", 12345678}, // a fraction that is a single 0 counts no digits
    {single_type, "12345678.00", std::nullopt},
    {single_type, "0.12345678", 0.12345678f},
    {single_type, "0.123456789", std::nullopt},
    {single_type, "0.00012345678", 0.00012345678f},
    {single_type, "3.4E38", 3.4e38f},
    {single_type, "3.5E38", std::nullopt},
    {single_type, "2.9E38", 2.9e38f}, // below 3402823 at its first digit
    {single_type, "3.402823E38", 3.402823e38f},
    {single_type, "3.4028234E38", 3.4028234e38f},
    {single_type, "3.4028236E38", std::nullopt}, // passes the digit checks, but is infinite
    {single_type, "4E39", std::nullopt},
    {single_type, "1E-45", 1e-45f},
    {single_type, "1E-46", std::nullopt},
    {single_type, "1.3E-45", std::nullopt}, // 0.13 x 10^-44 is below 0.1401298 x 10^-44
    {single_type, "0.1E-44", 1e-45f},
    {single_type, "0.2E-44", 0.2e-44f},
    {single_type, "0." + std::string(43, '0'), 0},
    {single_type, "0." + std::string(44, '0'), std::nullopt},
    {single_type, "1E", 1},
    {single_type, "1E-", 1},
    {single_type, "1e+5", 1e5f},
    {single_type, "1E0", 1},
    {single_type, "1E05", std::nullopt},
    {single_type, "1E5.", std::nullopt},
    {single_type, "1D5", std::nullopt},
    {single_type, "E5", std::nullopt},
    {single_type, "-E", std::nullopt},
    {single_type, "0E5", std::nullopt},
    {single_type, "5.E5", std::nullopt},
    {single_type, "0.0E5", std::nullopt},
    {single_type, "5.0E5", 5e5f},
    {single_type, "0.05E2", 5},
    {single_type, "1E999999999999999999999", std::nullopt},
    {single_type, "&H10", 16},
    {single_type, "&HFFFFFFFFFFFFFFFF", 18446744073709551615.0f},
    {single_type, "&", 0},
    {single_type, "&Q", std::nullopt},
    {double_type, "1D5", 1e5},
    {double_type, "1.7976931E308", 1.7976931e308},
    {double_type, "1.8E308", std::nullopt},
    {double_type, "1.7976931348E308", 1.7976931348e308},
    {double_type, "1.7976931349E308", std::nullopt},
    {double_type, "4.9E-324", 4.9e-324},
    {double_type, "4.8E-324", std::nullopt},
    {double_type, "1E-324", std::nullopt},
    {double_type, "12345678901234567", 12345678901234567.0},
    {double_type, "1234567890123456.7", std::nullopt},
    {double_type, "&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
    // Extended precision goes through a double: the widened double, and infinity beyond it.
    {extended_type, "1E400", std::numeric_limits<long double>::infinity()},
    {extended_type, "-1E5000", -std::numeric_limits<long double>::infinity()},
    {extended_type, "0.1", static_cast<long double>(0.1)},
    {extended_type, "1.7976931348623157E308",
     static_cast<long double>(std::numeric_limits<double>::max())},
    {extended_type, "1d2", 100},
    {extended_type, "1.5x", std::nullopt},
    {extended_type, "&HFFFFFFFFFFFFFFFF", 18446744073709551615.0L},
};

// Same naming as for integer cases, so a failure names its type and field.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << "type " << std::hex << c.type << " [" << c.field << ']';
}

class FloatFieldTest : public ::testing::TestWithParam<FloatCase> {};

// The expected bytes follow the target width: a float's 4 bytes, a double's 8, or for extended all
// 32 bytes zeroed with the first ten taken from the long double, so such a target is expected to
// hold zeros past its ten value bytes too.
TEST_P(FloatFieldTest, ValidityAndStoredBytes) {
    const FloatCase& c = GetParam();
    std::string field = c.field;
    TargetBytes target = untouched_target();
    EXPECT_EQ(accept_field(bytes_of(field), c.type, target.data()), c.stored.has_value())
        << c.field;
    TargetBytes expected = untouched_target();
    if (c.stored) {
        const uint32_t bits = c.type & it::size_bits_mask;
        if (bits == 32) {
            // Narrowing restores the exact float a literal such as 1234567.8f was, so the bytes
            // compared are those a correct single store would write.
            const auto value = static_cast<float>(*c.stored);
            std::memcpy(expected.data(), &value, sizeof value);
        } else if (bits == 64) {
            const auto value = static_cast<double>(*c.stored);
            std::memcpy(expected.data(), &value, sizeof value);
        } else {
            expected.fill(0);
            std::memcpy(expected.data(), &*c.stored, 10);
        }
    }
    EXPECT_EQ(target, expected) << c.field;
}

INSTANTIATE_TEST_SUITE_P(Fields, FloatFieldTest, ::testing::ValuesIn(float_cases));

// For double and extended targets accept_field changes the exponent letter in the caller's own
// field, so "25d-1" reads "25E-1" afterwards; this is why the field is passed as a writable span.
TEST(FloatExponentLetter, DIsRewrittenToEInTheLineForDoubleAndExtended) {
    for (const uint32_t type : {double_type, extended_type}) {
        std::string field = "25d-1";
        TargetBytes target = untouched_target();
        ASSERT_TRUE(accept_field(bytes_of(field), type, target.data()));
        EXPECT_EQ(field, "25E-1");
    }
}

// With the untouched flag the field is still checked ("12" accepted, "1x" refused), yet neither
// call writes a single target byte.
TEST(UntouchedTarget, IsCheckedButNeverWritten) {
    for (const uint32_t type : {s16, single_type}) {
        TargetBytes target = untouched_target();
        std::string valid = "12";
        std::string invalid = "1x";
        EXPECT_TRUE(accept_field(bytes_of(valid), type | it::untouched, target.data()));
        EXPECT_FALSE(accept_field(bytes_of(invalid), type | it::untouched, target.data()));
        EXPECT_EQ(target, untouched_target());
    }
    // A string target marked untouched is not even read: it need not be a descriptor.
    std::string text = "abc";
    // Passing nullptr shows the string target is not dereferenced when marked untouched.
    EXPECT_TRUE(accept_field(bytes_of(text), it::string | it::untouched, nullptr));
}

// String storage is started before each test, since the descriptors below are made and freed
// through it.
class StringFieldTest : public ::testing::Test {
  protected:
    void SetUp() override { string_storage_startup(); }
};

// A variable-length target takes any bytes, an escape character, a quote and a comma included, and
// an empty field leaves an empty string.
TEST_F(StringFieldTest, AVariableLengthStringTakesAnyField) {
    StringDesc* target = string_new(0, false);
    std::string field = "a\x1B\"b,c";
    EXPECT_TRUE(accept_field(bytes_of(field), it::string, target));
    EXPECT_EQ(text_of(target), field);
    std::string empty;
    EXPECT_TRUE(accept_field(bytes_of(empty), it::string, target));
    EXPECT_EQ(text_of(target), "");
    string_free(target);
}

// The fixed target is three bytes long: "abcd" is refused and leaves "xxx" in place, "abc" fits
// exactly, and "d" is padded with two spaces to "d  ".
TEST_F(StringFieldTest, AFixedLengthStringRefusesALongerFieldAndPadsAShorterOne) {
    std::array<uint8_t, 3> storage{'x', 'x', 'x'};
    StringDesc* target = string_new_fixed(storage.data(), storage.size(), false);
    std::string longer = "abcd";
    EXPECT_FALSE(accept_field(bytes_of(longer), it::string, target));
    EXPECT_EQ(text_of(target), "xxx");
    std::string exact = "abc";
    EXPECT_TRUE(accept_field(bytes_of(exact), it::string, target));
    EXPECT_EQ(text_of(target), "abc");
    std::string shorter = "d";
    EXPECT_TRUE(accept_field(bytes_of(shorter), it::string, target));
    EXPECT_EQ(text_of(target), "d  ");
    string_free(target);
}

} // namespace

// Searching, comparing, reading bytes and raw byte packing; none of these release operands.
#include "runtime/values/string_ops.h"
#include "runtime/values/string_pack.h"
#include "tests/values/string_test_fixture.h"

#include <cmath>
#include <string>

namespace {

using StringSearchCompareTest = StringTest;

// Positions are 1-based and 0 means not found; start is used only when start_given is set.
struct SearchCase {
    int32_t start;
    bool start_given;
    const char* haystack;
    const char* needle;
    int32_t expected;
};

TEST_F(StringSearchCompareTest, InstrFindsTheFirstOccurrenceFromTheStart) {
    // An empty needle with no start finds position 1, but in an empty haystack it finds nothing.
    // With a start, an empty needle finds that start when it is 1 to the length, and 0 beyond it
    // or at start 0. A start below 1, such as -7, searches from the first byte. Matches may
    // overlap: in "aaaa" from 2, "aa" is found at 2.
    const SearchCase cases[] = {
        {0, false, "hello world", "o", 5},
        {6, true, "hello world", "o", 8},
        {0, false, "hello", "", 1},
        {0, true, "abc", "", 0},
        {2, true, "abc", "", 2},
        {4, true, "abc", "", 0},
        {4, true, "abc", "c", 0},
        {-7, true, "abcabc", "bc", 2},
        {0, false, "", "", 0},
        {0, false, "", "a", 0},
        {0, false, "ab", "abc", 0},
        {2, true, "aaaa", "aa", 2},
        {3, true, "abcab", "ab", 4},
        {4, true, "abcab", "abc", 0},
        {0, false, "abd abc", "abc", 5},
        {1, true, "x\xff\x00y", "\xff", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            string_instr(c.start, string_view(c.haystack), string_view(c.needle), c.start_given),
            c.expected)
            << c.start << (c.start_given ? " given, " : " not given, ") << c.haystack << " / "
            << c.needle;
    }
}

// A match counts only if it starts at or before start: at start 3, "abc" in "abcabc" is found only
// at 1, and at start 6 or 99 it is found at 4. A start of 0, given or not, searches the whole
// text. An empty needle with no start finds the length, 3 for "abc".
TEST_F(StringSearchCompareTest, InstrReverseFindsTheLastOccurrenceStartingAtOrBeforeTheStart) {
    const SearchCase cases[] = {
        {0, false, "abc", "abc", 1},   {0, false, "abcabc", "abc", 4},
        {3, true, "abcabc", "abc", 1}, {4, true, "abcabc", "abc", 4},
        {0, true, "abcabc", "abc", 4}, {99, true, "abcabc", "abc", 4},
        {6, true, "abcabc", "abc", 4}, {2, true, "aaaa", "aa", 2},
        {2, true, "abc", "", 1},       {0, false, "abc", "", 3},
        {0, false, "ab", "abc", 0},    {0, false, "", "", 0},
        {0, false, "abcabc", "x", 0},  {1, true, "xabc", "abc", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(string_instr_reverse(c.start, string_view(c.haystack), string_view(c.needle),
                                       c.start_given),
                  c.expected)
            << c.start << (c.start_given ? " given, " : " not given, ") << c.haystack << " / "
            << c.needle;
    }
}

// The array is strictly ascending, so each expected result follows from comparing the two indexes.
TEST_F(StringSearchCompareTest, RelationalTestsFollowUnsignedByteOrderWithPrefixesFirst) {
    // Ascending: empty, A, AB, B, lower case, bytes of 128 and more.
    const char* const ordered[] = {"", "A", "AB", "B", "a", "ab", "z", "\x80", "\xff"};
    constexpr int count = std::size(ordered);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            StringDesc* a = string_view(ordered[i]);
            StringDesc* b = string_view(ordered[j]);
            // The relational calls report true as -1 and false as 0, while string_compare gives
            // -1, 0 or 1.
            const auto truth = [](bool value) { return value ? -1 : 0; };
            EXPECT_EQ(string_equal(a, b), truth(i == j)) << i << ' ' << j;
            EXPECT_EQ(string_not_equal(a, b), truth(i != j)) << i << ' ' << j;
            EXPECT_EQ(string_less(a, b), truth(i < j)) << i << ' ' << j;
            EXPECT_EQ(string_greater(a, b), truth(i > j)) << i << ' ' << j;
            EXPECT_EQ(string_less_equal(a, b), truth(i <= j)) << i << ' ' << j;
            EXPECT_EQ(string_greater_equal(a, b), truth(i >= j)) << i << ' ' << j;
            EXPECT_EQ(string_compare(a, b), (i > j) - (i < j)) << i << ' ' << j;
        }
    }
    // Each pass makes two view temporaries and none of the calls release them: 9 strings give 2 *
    // 9 * 9 = 162 entries.
    EXPECT_EQ(temp_list_fill(), base_ + 2 * count * count) << "operands are left to the cleanup";
}

// Upper-case letters fold to lower case before comparing: "Z" becomes 0x7A and sorts after "[" at
// 0x5B, while string_compare sees 0x5A and gives -1. Bytes above 127 are not folded, so 0xE9 stays
// above 0xC9.
TEST_F(StringSearchCompareTest, CompareNocaseFoldsUpperCaseLettersOnly) {
    const struct {
        const char* a;
        const char* b;
        int32_t expected;
    } cases[] = {
        {"abc", "ABC", 0}, {"", "", 0},   {"", "a", -1},       {"a", "", 1},
        {"ABD", "abc", 1}, {"Z", "[", 1}, {"abc", "ABCD", -1}, {"\xe9", "\xc9", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(string_compare_nocase(string_view(c.a), string_view(c.b)), c.expected)
            << c.a << " / " << c.b;
    EXPECT_EQ(string_compare(string_view("Z"), string_view("[")), -1) << "case matters there";
}

TEST_F(StringSearchCompareTest, ByteAtReadsUnsignedBytesAndRefusesPositionsOutside) {
    StringDesc* s = string_view("a\xc8z");
    // Without a position the first byte is read.
    EXPECT_EQ(string_byte_at(s), 'a');
    // 0xC8 comes back as 200, not as a negative char.
    EXPECT_EQ(string_byte_at(s, 2), 200);
    EXPECT_EQ(string_byte_at(s, 3), 'z');
    EXPECT_EQ(string_length(s), 3);
    EXPECT_EQ(runtime_control.pending_error, 0);
    // Position 0, one past the length, a negative position or any position in an empty string
    // return 0 and raise error 5.
    const struct {
        const char* text;
        int32_t position;
    } refused[] = {{"abc", 0}, {"abc", 4}, {"abc", -1}, {"", 1}};
    for (const auto& c : refused) {
        // Cleared before each case so each one must raise error 5 by itself.
        runtime_control.pending_error = 0;
        EXPECT_EQ(string_byte_at(string_view(c.text), c.position), 0) << c.position;
        EXPECT_EQ(runtime_control.pending_error, 5) << c.position;
    }
    runtime_control.pending_error = 0;
    EXPECT_EQ(string_byte_at(string_view("")), 0);
    EXPECT_EQ(runtime_control.pending_error, 5);
}

// ASSERT_EQ only leaves this helper, so the caller goes on with the next type after a size
// mismatch.
template <typename Number>
void expect_round_trip(Number value, std::size_t string_bytes) {
    StringDesc* packed = pack_value(value);
    ASSERT_EQ(static_cast<std::size_t>(packed->length), string_bytes);
    EXPECT_EQ(unpack_value<Number>(packed), value);
    EXPECT_EQ(runtime_control.pending_error, 0);
}

TEST_F(StringSearchCompareTest, PackedNumbersTakeTheirSizesAndComeBackUnchanged) {
    expect_round_trip<int8_t>(-5, 1);
    expect_round_trip<uint8_t>(250, 1);
    expect_round_trip<int16_t>(-30000, 2);
    expect_round_trip<uint16_t>(65000, 2);
    expect_round_trip<int32_t>(-2000000000, 4);
    expect_round_trip<uint32_t>(4000000000u, 4);
    expect_round_trip<int64_t>(INT64_MIN + 3, 8);
    expect_round_trip<uint64_t>(UINT64_MAX - 1, 8);
    expect_round_trip<float>(1.5f, 4);
    expect_round_trip<double>(-2.25e300, 8);
    // A long double packs into 32 bytes; its value takes the first 10 and the rest are zero, as
    // the next test checks.
    expect_round_trip<long double>(3.25L, 32);
    int target = 0;
    // Pointers pack into 8 bytes and round-trip to the same address.
    expect_round_trip<int*>(&target, 8);
}

TEST_F(StringSearchCompareTest, PackedBytesAreLittleEndianAndExtendedValuesAreZeroFilled) {
    // 0x01020304 comes out lowest byte first: 04 03 02 01.
    EXPECT_EQ(text_of(pack_value<int32_t>(0x01020304)), std::string("\x04\x03\x02\x01", 4));
    // 1.0 as an IEEE double is 0x3FF0000000000000, stored lowest byte first.
    EXPECT_EQ(text_of(pack_value(1.0)), std::string("\0\0\0\0\0\0\xf0\x3f", 8));
    const std::string extended(text_of(pack_value(1.0L)));
    // The 80-bit extended 1.0 has mantissa 0x8000000000000000 and exponent 0x3FFF, ten bytes in
    // all; the remaining 22 of the 32 are zero.
    EXPECT_EQ(extended.substr(0, 10), std::string("\0\0\0\0\0\0\0\x80\xff\x3f", 10));
    EXPECT_EQ(extended.substr(10), std::string(22, '\0'));
}

TEST_F(StringSearchCompareTest, UnpackingAShortStringRaisesError5AndGivesZero) {
    StringDesc* three = temporary("abc");
    // Three bytes are too few for an int32_t, so the result is 0 with error 5.
    EXPECT_EQ(unpack_value<int32_t>(three), 0);
    EXPECT_EQ(runtime_control.pending_error, 5);
    runtime_control.pending_error = 0;
    // 31 bytes are one short of the 32 a long double needs.
    EXPECT_EQ(unpack_value<long double>(temporary(std::string(31, 'x'))), 0.0L);
    EXPECT_EQ(runtime_control.pending_error, 5);
    runtime_control.pending_error = 0;
    // Only the first two bytes are read, lowest first: 'b' 0x62 high and 'a' 0x61 low.
    EXPECT_EQ(unpack_value<uint16_t>(three), 0x6261) << "leading bytes of a longer string";
    // The temporary is not released by unpacking; temp_index is still its slot at base_.
    EXPECT_EQ(three->temp_index, base_) << "the operand is left alone";
}

} // namespace

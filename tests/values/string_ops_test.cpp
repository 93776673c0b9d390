// Building strings, substrings, trims and case changes, and how each treats its operands.
#include "runtime/values/string_ops.h"
#include "tests/values/string_test_fixture.h"

#include <string>

namespace {

using StringOpsTest = StringTest;

// An empty operand makes concat return the other descriptor itself. Neither temporary is released,
// so the fill stays two above base_.
TEST_F(StringOpsTest, ConcatOfAnEmptyOperandIsTheOtherOperandItself) {
    StringDesc* a = temporary("a");
    StringDesc* empty = temporary("");
    EXPECT_EQ(string_concat(a, empty), a);
    EXPECT_EQ(string_concat(empty, a), a);
    EXPECT_EQ(temp_list_fill(), base_ + 2) << "nothing is released";
}

// The result gets the entry at base_ + 2. The operands' entries at base_ and base_ + 1 become
// freed holes below it, so the fill stays base_ + 3 until temp_cleanup.
TEST_F(StringOpsTest, ConcatOfTwoTemporariesReleasesBothIntoANewOne) {
    StringDesc* joined = string_concat(temporary("left "), temporary("right"));
    EXPECT_EQ(text_of(joined), "left right");
    EXPECT_TRUE(is_consumable(joined));
    EXPECT_EQ(temp_list_fill(), base_ + 3) << "only the result is live, above two holes";
    EXPECT_EQ(joined->temp_index, base_ + 2);
    temp_cleanup(base_);

    // A variable operand is only read: its text stays "var" while the view's text is appended in
    // the result.
    StringDesc* a = variable("var");
    EXPECT_EQ(text_of(string_concat(a, string_view("+view"))), "var+view");
    EXPECT_EQ(text_of(a), "var");
}

// Both operands are one temporary. The invariant check afterwards shows it was released only once.
TEST_F(StringOpsTest, ConcatOfATemporaryWithItselfReleasesItOnce) {
    StringDesc* t = temporary("ab");
    EXPECT_EQ(text_of(string_concat(t, t)), "abab");
    std::string why;
    EXPECT_TRUE(string_invariants_hold(&why)) << why;
}

// Codes 0 to 255 give exactly one byte, including a NUL byte. Codes outside that range give an
// empty string and set pending_error to 5.
TEST_F(StringOpsTest, ChrMakesOneByteAndRefusesCodesOutside0To255) {
    EXPECT_EQ(text_of(string_chr(65)), "A");
    EXPECT_EQ(text_of(string_chr(0)), std::string(1, '\0'));
    EXPECT_EQ(text_of(string_chr(255)), "\xff");
    EXPECT_EQ(runtime_control.pending_error, 0);
    for (int32_t code : {256, -1}) {
        // The pending error is cleared before each bad code, so each code is checked on its own.
        runtime_control.pending_error = 0;
        EXPECT_EQ(string_chr(code)->length, 0) << code;
        EXPECT_EQ(runtime_control.pending_error, 5) << code;
    }
}

// string_repeat keeps only the low byte, so 0x141 gives 0x41, three 'A's. Negative counts give
// empty strings and set no error.
TEST_F(StringOpsTest, SpacesAndRepeatFillWithTheLowByteAndTreatNegativeCountsAsZero) {
    EXPECT_EQ(text_of(string_spaces(3)), "   ");
    EXPECT_EQ(text_of(string_spaces(-4)), "");
    EXPECT_EQ(text_of(string_repeat(3, 0x141)), "AAA");
    EXPECT_EQ(text_of(string_repeat(-1, 'x')), "");
    EXPECT_EQ(runtime_control.pending_error, 0);
}

// With a given count, a start at or below 0 shortens the count by 1 - start. So on "HELLO", mid
// 0,3 keeps 2 bytes "HE", mid -1,3 keeps 1 byte "H", and mid -2,3 keeps nothing.
struct SpanCase {
    const char* name;
    StringDesc* (*take)(StringDesc*);
    const char* expected;
};

// Each case runs on a permanent variable (copied), a view (copied, the view released) and a
// consumable temporary (cut in place).
const SpanCase span_cases[] = {
    {"left 2", [](StringDesc* s) { return string_left(s, 2); }, "HE"},
    {"left -1", [](StringDesc* s) { return string_left(s, -1); }, ""},
    {"left 0", [](StringDesc* s) { return string_left(s, 0); }, ""},
    {"right 3", [](StringDesc* s) { return string_right(s, 3); }, "LLO"},
    {"right -3", [](StringDesc* s) { return string_right(s, -3); }, ""},
    {"mid 2", [](StringDesc* s) { return string_mid(s, 2, 0, false); }, "ELLO"},
    {"mid 2,3", [](StringDesc* s) { return string_mid(s, 2, 3, true); }, "ELL"},
    {"mid 0,3", [](StringDesc* s) { return string_mid(s, 0, 3, true); }, "HE"},
    {"mid -1,3", [](StringDesc* s) { return string_mid(s, -1, 3, true); }, "H"},
    {"mid -2,3", [](StringDesc* s) { return string_mid(s, -2, 3, true); }, ""},
    {"mid 4,99", [](StringDesc* s) { return string_mid(s, 4, 99, true); }, "LO"},
    {"mid 6", [](StringDesc* s) { return string_mid(s, 6, 0, false); }, ""},
    {"mid 6,1", [](StringDesc* s) { return string_mid(s, 6, 1, true); }, ""},
    {"mid 2,0", [](StringDesc* s) { return string_mid(s, 2, 0, true); }, ""},
    {"mid -5", [](StringDesc* s) { return string_mid(s, -5, 0, false); }, "HELLO"},
    {"mid min,max", [](StringDesc* s) { return string_mid(s, INT32_MIN, INT32_MAX, true); }, ""},
};

TEST_F(StringOpsTest, SubstringsOfAVariableAreCopiesAndLeaveItAlone) {
    StringDesc* v = variable("HELLO");
    for (const auto& c : span_cases) {
        StringDesc* span = c.take(v);
        EXPECT_EQ(text_of(span), c.expected) << c.name;
        // Whole-span cases such as "mid -5" return v itself, which is not a temporary, so only the
        // other results are checked for being consumable.
        if (span != v) {
            EXPECT_TRUE(is_consumable(span)) << c.name;
        }
        EXPECT_EQ(text_of(v), "HELLO") << c.name;
    }
}

TEST_F(StringOpsTest, SubstringsOfAViewCopyAndReleaseTheView) {
    static const char constant[] = "HELLO";
    for (const auto& c : span_cases) {
        StringDesc* view = string_view(constant);
        StringDesc* span = c.take(view);
        EXPECT_EQ(text_of(span), c.expected) << c.name;
        if (span != view) {
            // Freeing the result trims the TempList through the view's entry: it is released.
            string_free(span);
            // Back at base_ shows the view's entry was released when the span was made.
            EXPECT_EQ(temp_list_fill(), base_) << c.name;
        }
        // This clears the view's entry in whole-span cases, where the view itself is returned and
        // was not freed.
        temp_cleanup(base_);
    }
    EXPECT_STREQ(constant, "HELLO");
}

TEST_F(StringOpsTest, SubstringsOfAConsumableTemporaryCutItInPlace) {
    for (const auto& c : span_cases) {
        StringDesc* t = temporary("HELLO");
        uint8_t* bytes = t->text;
        StringDesc* span = c.take(t);
        EXPECT_EQ(span, t) << c.name;
        EXPECT_EQ(text_of(span), c.expected) << c.name;
        // The result may only narrow the window inside the original five bytes, which proves the
        // cut was made in place without a copy.
        EXPECT_GE(span->text, bytes) << c.name;
        EXPECT_LE(span->text + span->length, bytes + 5) << c.name;
        temp_cleanup(base_);
    }
}

// Spans covering the whole text return the input and make no temporary: left 8 on three bytes, mid
// 1,3 and a trim with no spaces.
TEST_F(StringOpsTest, AWholeSpanIsTheInputItself) {
    StringDesc* v = variable("abc");
    EXPECT_EQ(string_left(v, 8), v);
    EXPECT_EQ(string_right(v, 3), v);
    EXPECT_EQ(string_mid(v, 1, 3, true), v);
    EXPECT_EQ(string_trim(v), v);
    EXPECT_EQ(temp_list_fill(), base_);
}

// Only ' ' is removed. In " \t" the left trim drops the space, but the right trim keeps both bytes
// because the trailing byte is a tab.
TEST_F(StringOpsTest, TrimsRemoveSpacesOnly) {
    const struct {
        const char* input;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {"   ", "", "", ""},
        {"  ab c  ", "ab c  ", "  ab c", "ab c"},
        {"\tx\t", "\tx\t", "\tx\t", "\tx\t"},
        {"", "", "", ""},
        {" \t", "\t", " \t", "\t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(string_trim_left(temporary(c.input))), c.left) << '"' << c.input << '"';
        EXPECT_EQ(text_of(string_trim_right(temporary(c.input))), c.right) << '"' << c.input << '"';
        EXPECT_EQ(text_of(string_trim(string_view(c.input))), c.both) << '"' << c.input << '"';
        temp_cleanup(base_);
    }
}

// Only a-z and A-Z change. 0xE9, 0xC9 and '@', '[', '`', '{' (the bytes just outside the two ASCII
// letter ranges) stay as they are.
TEST_F(StringOpsTest, CaseChangesTouchAsciiLettersOnlyAndCopyWhatTheyMayNotEdit) {
    static const char constant[] = "abc XYZ \xe9\xc9[`{@";
    StringDesc* upper = string_upper(string_view(constant));
    EXPECT_EQ(text_of(upper), "ABC XYZ \xe9\xc9[`{@");
    EXPECT_STREQ(constant, "abc XYZ \xe9\xc9[`{@") << "constant text is never written";
    EXPECT_EQ(text_of(string_lower(string_view(constant))), "abc xyz \xe9\xc9[`{@");

    // Lowering a variable gives a copy and leaves the variable's own text mixed.
    StringDesc* v = variable("MiXeD");
    EXPECT_EQ(text_of(string_lower(v)), "mixed");
    EXPECT_EQ(text_of(v), "MiXeD");

    // A consumable heap temporary is edited in place, so the same descriptor comes back.
    StringDesc* t = temporary("in place");
    EXPECT_EQ(string_upper(t), t);
    EXPECT_EQ(text_of(t), "IN PLACE");
}

// Even though it is a temporary, a conventional string is copied for the trim, and its four
// original bytes stay intact.
TEST_F(StringOpsTest, AConventionalTemporaryIsNeverEditedInPlace) {
    StringDesc* t = string_new_conventional(4, true);
    std::memcpy(t->text, "  ab", 4);
    uint8_t* bytes = t->text;
    StringDesc* trimmed = string_trim_left(t);
    EXPECT_NE(trimmed, t);
    EXPECT_EQ(text_of(trimmed), "ab");
    EXPECT_EQ(std::string(bytes, bytes + 4), "  ab");
}

} // namespace

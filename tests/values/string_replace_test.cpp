// Overwriting part of a string in place: spans, starts before the first byte, overlaps, and
// when nothing is written.
#include "runtime/values/string_ops.h"
#include "tests/values/string_test_fixture.h"

#include <string>

namespace {

using StringReplaceTest = StringTest;

// Each case overwrites part of "HELLO" through string_mid_replace; start is a 1-based position in
// the destination, and count is read only when count_given is set, so count 0 without it writes
// the whole source while count 0 with it writes nothing.
struct ReplaceCase {
    const char* name;
    int32_t start;
    int32_t count;
    bool count_given;
    const char* src;
    const char* result; // what "HELLO" becomes
};

// Each position before 1 drops one source byte: start -1 with "abcd" drops "a" and "b" for
// positions -1 and 0 and takes two off the count of 3, so only "c" lands at position 1, giving
// "cELLO". The destination never grows, so "abcdef" at 4 keeps only "ab".
const ReplaceCase replace_cases[] = {
    {"all of src at 2", 2, 0, false, "ab", "HabLO"},
    {"count shorter than src", 2, 1, true, "ab", "HaLLO"},
    {"count longer than src", 2, 9, true, "ab", "HabLO"},
    {"cut at the end of dest", 4, 0, false, "abcdef", "HELab"},
    {"last byte", 5, 0, false, "xyz", "HELLx"},
    {"start 0 drops one byte of src", 0, 0, false, "abc", "bcLLO"},
    {"start -1 drops two and shortens the count", -1, 3, true, "abcd", "cELLO"},
    {"start before all of src", -3, 0, false, "abc", "HELLO"},
    {"count 0", 1, 0, true, "abc", "HELLO"},
    {"negative count", 1, -2, true, "abc", "HELLO"},
    {"empty src", 1, 0, false, "", "HELLO"},
    {"start past the end", 6, 0, false, "abc", "HELLO"},
    {"extreme arguments", INT32_MIN, INT32_MAX, true, "abc", "HELLO"},
};

TEST_F(StringReplaceTest, OverwritesTheSpanAndKeepsTheLength) {
    for (const ReplaceCase& c : replace_cases) {
        StringDesc* dest = variable("HELLO");
        string_mid_replace(dest, c.start, c.count, temporary(c.src), c.count_given);
        EXPECT_EQ(text_of(dest), c.result) << c.name;
        // Every source here is a fresh temporary, so a fill back at base_ shows the call released
        // it, even when nothing was written.
        EXPECT_EQ(temp_list_fill(), base_) << c.name << ": the temporary source is released";
    }
}

TEST_F(StringReplaceTest, ASourceThatIsTheDestinationItselfMovesSafely) {
    StringDesc* forward = variable("abcdef");
    // "ababcd" shows that positions 3 to 6 receive the original "abcd" rather than bytes the copy
    // already overwrote; the backward case drops "ab" for positions -1 and 0 and moves "cdef" down
    // to position 1.
    string_mid_replace(forward, 3, 0, forward, false);
    EXPECT_EQ(text_of(forward), "ababcd");
    StringDesc* backward = variable("abcdef");
    string_mid_replace(backward, -1, 0, backward, false);
    EXPECT_EQ(text_of(backward), "cdefef");
}

TEST_F(StringReplaceTest, WritesNothingWhileAnErrorIsPendingOrIntoTheEmptyString) {
    StringDesc* dest = variable("HELLO");
    // With error 5 pending the call writes nothing; the error is cleared straight after, so the
    // next call is not suppressed as well.
    runtime_control.pending_error = 5;
    string_mid_replace(dest, 1, 0, temporary("ab"), false);
    EXPECT_EQ(text_of(dest), "HELLO");
    runtime_control.pending_error = 0;

    // The shared empty string keeps length 0, yet the temporary source is still released.
    string_mid_replace(empty_string(), 1, 0, temporary("ab"), false);
    EXPECT_EQ(empty_string()->length, 0);
    EXPECT_EQ(temp_list_fill(), base_);
}

TEST_F(StringReplaceTest, WritesIntoAConventionalString) {
    StringDesc* dest = conventional_variable("HELLO");
    // The source is a permanent variable rather than a temporary, so the tear-down frees it.
    string_mid_replace(dest, 2, 0, variable("ey"), false);
    EXPECT_EQ(text_of(dest), "HeyLO");
}

} // namespace

// string_assign: stealing temporaries, copying in place, growing, relocating, fixed destinations.
#include "runtime/values/string_data_segment.h"
#include "runtime/values/string_ops.h"
#include "tests/values/string_test_fixture.h"

#include <string>

namespace {

using StringAssignTest = StringTest;

// Reads a little-endian 16-bit value, so bytes 0x05, 0x00 give 5. The slot tests use it to read
// the length at offset 0 and the text's offset into the data segment at offset 2.
uint32_t read_u16(const uint8_t* at) {
    return at[0] | (uint32_t{at[1]} << 8);
}

// The fill is recorded after the variable is made but before the concatenation, so the last check
// shows the assignment consumed the temporary and left no entry behind.
TEST_F(StringAssignTest, ATemporaryResultGivesItsBytesAndLeavesTheTempListAsItWas) {
    StringDesc* v = variable("old");
    const uint32_t statement_base = temp_list_fill();
    StringDesc* result = string_concat(variable("new "), variable("value"));
    uint8_t* result_bytes = result->text;

    // string_assign returns its destination descriptor, not the source.
    EXPECT_EQ(string_assign(v, result), v);

    // Equal pointers show the destination took over the temporary's buffer instead of copying into
    // its own.
    EXPECT_EQ(v->text, result_bytes) << "no bytes are copied";
    EXPECT_EQ(text_of(v), "new value");
    EXPECT_EQ(v->temporary, 0);
    EXPECT_EQ(temp_list_fill(), statement_base);
}

TEST_F(StringAssignTest, AConventionalTemporaryIsStolenByAConventionalVariableAndTheSlotFollows) {
    StringDesc* v = conventional_variable("a");
    StringDesc* t = string_new_conventional(5, true);
    std::memcpy(t->text, "hello", 5);
    uint8_t* t_bytes = t->text;

    string_assign(v, t);

    EXPECT_EQ(v->text, t_bytes);
    EXPECT_EQ(read_u16(v->conventional_slot), 5u);
    // The slot's second field must equal the stolen bytes' offset from data_segment(), so the slot
    // points at the bytes the variable now owns.
    EXPECT_EQ(read_u16(v->conventional_slot + 2), static_cast<uint32_t>(t_bytes - data_segment()));
    // base_ is the fixture's starting fill, so returning to it means the stolen temporary's entry
    // was released.
    EXPECT_EQ(temp_list_fill(), base_);
}

// Bytes are never handed across the two kinds of storage. In each direction the value is copied
// into the destination's own kind and the temporary is still released.
TEST_F(StringAssignTest, ATemporaryOfTheOtherKindIsCopiedAndReleased) {
    StringDesc* heap_variable = variable("");
    StringDesc* conventional_temporary = string_new_conventional(3, true);
    std::memcpy(conventional_temporary->text, "abc", 3);
    uint8_t* conventional_bytes = conventional_temporary->text;
    string_assign(heap_variable, conventional_temporary);
    // A different pointer shows a copy was made. in_conventional staying 0 shows the heap variable
    // stayed on the heap.
    EXPECT_NE(heap_variable->text, conventional_bytes);
    EXPECT_EQ(text_of(heap_variable), "abc");
    EXPECT_EQ(heap_variable->in_conventional, 0);
    EXPECT_EQ(temp_list_fill(), base_);

    StringDesc* conventional = conventional_variable("");
    // This is the reverse direction: a heap temporary is copied into a conventional variable, and
    // the slot records the new length 3.
    string_assign(conventional, temporary("xyz"));
    EXPECT_EQ(text_of(conventional), "xyz");
    EXPECT_EQ(read_u16(conventional->conventional_slot), 3u);
    EXPECT_EQ(temp_list_fill(), base_);
}

// The six old bytes can hold the two new ones, so the text pointer does not change.
TEST_F(StringAssignTest, AShorterValueIsCopiedOverTheOldBytes) {
    StringDesc* v = variable("abcdef");
    uint8_t* bytes = v->text;
    string_assign(v, string_view("xy"));
    EXPECT_EQ(v->text, bytes);
    EXPECT_EQ(text_of(v), "xy");
}

// The empty variable is the newest heap string, so its 46-byte value extends past its headroom
// without moving.
TEST_F(StringAssignTest, TheLastHeapStringGrowsInPlaceAndTheNextStringFollowsIt) {
    StringDesc* v = variable("");
    uint8_t* bytes = v->text;
    string_assign(v, string_view("a longer value than the headroom of thirty-two"));
    EXPECT_EQ(v->text, bytes);
    EXPECT_EQ(text_of(v), "a longer value than the headroom of thirty-two");
    StringDesc* next = string_new(0, false);
    // A zero-length string made next must start at v->text + 46, which shows the heap's fill point
    // moved to the end of the grown text.
    EXPECT_EQ(next->text, v->text + v->length) << "the fill point is the end of the grown string";
    string_free(next);
}

TEST_F(StringAssignTest, AStringGrowsIntoItsHeadroomThenMovesPastTheStringAfterIt) {
    StringDesc* v = variable("");
    StringDesc* after = variable("after");
    uint8_t* bytes = v->text;

    // Twenty bytes fit in the headroom that follows the empty text, so no move is needed.
    string_assign(v, string_view("twenty bytes exactly"));
    EXPECT_EQ(v->text, bytes) << "32 bytes of headroom hold 20";

    const std::string long_value(100, 'L'); // more than the 64 bytes up to `after`
    // A 100-byte value cannot fit before `after`, so v must be moved behind the last string while
    // `after` keeps its text.
    string_assign(v, string_view(long_value.c_str()));
    EXPECT_GT(v->text, after->text) << "relocated behind the last string";
    EXPECT_EQ(text_of(v), long_value);
    EXPECT_EQ(text_of(after), "after");
}

// Once `behind` is freed, the space after v is free again, so even 200 bytes fit without moving v.
TEST_F(StringAssignTest, AStringFreedBehindTheDestinationLetsItGrowInPlace) {
    StringDesc* v = variable("");
    StringDesc* behind = variable("behind");
    uint8_t* bytes = v->text;
    string_free(behind);
    forget(behind);
    const std::string long_value(200, 'g');
    string_assign(v, string_view(long_value.c_str()));
    EXPECT_EQ(v->text, bytes);
    EXPECT_EQ(text_of(v), long_value);
}

TEST_F(StringAssignTest, AConventionalVariableGrowsAndRelocatesInTheSegment) {
    StringDesc* v = conventional_variable("");
    StringDesc* after = conventional_variable("after");
    string_assign(v, string_view("more than nothing"));
    // The longer value does not stay before `after`. It is placed beyond it in the data segment.
    EXPECT_GT(v->text, after->text);
    EXPECT_EQ(text_of(v), "more than nothing");
    // The slot's offset field must follow the moved text, or the slot would still name the old
    // place.
    EXPECT_EQ(read_u16(v->conventional_slot + 2), static_cast<uint32_t>(v->text - data_segment()));
    EXPECT_EQ(text_of(after), "after");
}

// A fixed field keeps its 5 bytes: "ab" is padded to "ab   ", "abcdefg" is cut to "abcde", and an
// empty value becomes five spaces.
TEST_F(StringAssignTest, AFixedDestinationKeepsItsLengthPaddingWithSpaces) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {{"ab", "ab   "}, {"abcdefg", "abcde"}, {"", "     "}, {"12345", "12345"}};
    for (const auto& c : cases) {
        // The three '#' bytes past the 5-byte field act as guards that any write beyond the field
        // would change.
        uint8_t storage[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
        StringDesc* field = string_new_fixed(storage, 5, false);
        string_assign(field, temporary(c.value));
        EXPECT_EQ(text_of(field), c.expected) << c.value;
        EXPECT_EQ(std::string(storage + 5, storage + 8), "###") << "nothing beyond the field";
        EXPECT_EQ(temp_list_fill(), base_) << "the temporary source is released";
        string_free(field);
    }
}

// Self-assignment must neither consume nor release a temporary. temp_index still being base_ shows
// it keeps its list entry.
TEST_F(StringAssignTest, AssigningAStringToItselfChangesNothing) {
    StringDesc* t = temporary("self");
    EXPECT_EQ(string_assign(t, t), t);
    EXPECT_EQ(text_of(t), "self");
    EXPECT_EQ(t->temp_index, base_) << "still a live temporary";
    StringDesc* v = variable("var");
    string_assign(v, v);
    EXPECT_EQ(text_of(v), "var");
}

TEST_F(StringAssignTest, AVariableCopiedFromAnotherKeepsItsOwnBytes) {
    StringDesc* source = variable("source");
    StringDesc* copy = variable("c");
    string_assign(copy, source);
    EXPECT_NE(copy->text, source->text);
    // Writing into the copy's first byte shows the copy owns separate bytes, because the source
    // still reads "source".
    copy->text[0] = 'S';
    EXPECT_EQ(text_of(source), "source");
    EXPECT_EQ(text_of(copy), "Source");
}

TEST_F(StringAssignTest, AssignSpacesAssignsThatManySpacesAndNoneForANegativeCount) {
    StringDesc* v = variable("text");
    string_assign_spaces(v, 3);
    EXPECT_EQ(text_of(v), "   ");
    // A negative count gives an empty string rather than an error or a wrapped huge length.
    string_assign_spaces(v, -2);
    EXPECT_EQ(text_of(v), "");
}

} // namespace

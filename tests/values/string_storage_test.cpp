// Descriptor pool, StringHeap, DataSegment, TempList and the life cycle of strings.
#include "runtime/core/conventional_memory.h"
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_data_segment.h"
#include "runtime/values/string_ops.h"
#include "tests/values/string_test_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using StringStorageTest = StringTest;

// Reads a 16-bit value stored lowest byte first, the layout of the slot fields below.
uint32_t read_u16(const uint8_t* at) {
    return at[0] | (uint32_t{at[1]} << 8);
}

TEST_F(StringStorageTest, StartUpPlacesThePermanentStringsAndTheZeroAreaInTheDataSegment) {
    ASSERT_EQ(data_segment(), conventional_memory + 1280);
    const uint8_t* segment = data_segment();

    // The last 8 bytes of the 64 KiB segment are zero after start-up.
    for (uint32_t offset = 65528; offset < 65536; ++offset)
        EXPECT_EQ(segment[offset], 0) << offset;

    const StringDesc* empty = empty_string();
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->in_conventional, 1);
    // Each slot takes 4 bytes below the zero area: a 16-bit length, then a 16-bit text offset into
    // the segment.
    EXPECT_EQ(empty->conventional_slot_offset, 65524);
    EXPECT_EQ(empty->conventional_slot, segment + 65524);
    EXPECT_EQ(read_u16(segment + 65524), 0u);
    // The empty string's slot points at offset 256 with length 0, the same offset the space string
    // uses.
    EXPECT_EQ(read_u16(segment + 65526), 256u);

    const StringDesc* space = space_string();
    EXPECT_EQ(text_of(space), " ");
    EXPECT_EQ(space->text, segment + 256);
    EXPECT_EQ(space->conventional_slot_offset, 65520);
    EXPECT_EQ(read_u16(segment + 65520), 1u);
    EXPECT_EQ(read_u16(segment + 65522), 256u);
    EXPECT_FALSE(empty->temporary || space->temporary);

    // Slots are taken downwards from 65520 and text upwards from byte 256, so after start-up the
    // slot top is at most 65520 and the text fill is at least 257.
    EXPECT_LE(data_segment_slot_top(), 65520u);
    EXPECT_GE(data_segment_string_fill(), 257u);
}

TEST_F(StringStorageTest, NewStringsAreListedAndOnlyTemporariesGoOnTheTempList) {
    StringDesc* temporary_string = string_new(5, true);
    StringDesc* permanent = string_new(3, false);
    EXPECT_EQ(temporary_string->temporary, 1);
    // A temporary takes the next TempList entry, which starts at base_; a permanent string keeps
    // temp_index 0 and adds no entry.
    EXPECT_EQ(temporary_string->temp_index, base_);
    EXPECT_EQ(permanent->temporary, 0);
    EXPECT_EQ(permanent->temp_index, 0u);
    EXPECT_EQ(temp_list_fill(), base_ + 1);
    // Each new heap string keeps 32 bytes of headroom behind its bytes.
    EXPECT_EQ(permanent->text, temporary_string->text + 5 + 32);
    EXPECT_EQ(permanent->list_index, temporary_string->list_index + 1);
    string_free(permanent);
}

TEST_F(StringStorageTest, FreeingTheLastStringsMovesTheFillPointBack) {
    StringDesc* first = string_new(10, false);
    StringDesc* middle = string_new(10, false);
    StringDesc* last = string_new(10, false);
    uint8_t* last_text = last->text;

    // The freed middle leaves a gap, so the next string still goes after last: 10 bytes plus 32 of
    // headroom on from last_text.
    string_free(middle);
    StringDesc* after_middle_freed = string_new(1, false);
    EXPECT_EQ(after_middle_freed->text, last_text + 10 + 32) << "a hole in the middle stays";

    string_free(after_middle_freed);
    // With both trailing strings freed the fill point falls back past the old middle gap to
    // first's end, first->text + 42.
    string_free(last);
    StringDesc* after_tail_freed = string_new(1, false);
    EXPECT_EQ(after_tail_freed->text, first->text + 10 + 32) << "the tail is reclaimed";

    string_free(after_tail_freed);
    string_free(first);
}

TEST_F(StringStorageTest, TempCleanupFreesFromTheBaseUpAndHandsBackThePassValue) {
    StringDesc* outer = temporary("outer");
    const uint32_t inner_base = temp_list_fill();
    temporary("a");
    StringDesc* b = temporary("b");
    temporary("c");
    // b sits below c, so freeing it leaves a hole and the fill stays at inner_base + 3.
    string_free(b);
    EXPECT_EQ(temp_list_fill(), inner_base + 3) << "a freed entry below the top stays a hole";

    // Cleanup frees the entries from inner_base up and returns its second argument unchanged, -1
    // here and 2.5 below, even when nothing is left to free.
    EXPECT_EQ(temp_cleanup(inner_base, -1), -1);
    EXPECT_EQ(temp_list_fill(), inner_base);
    EXPECT_EQ(text_of(outer), "outer") << "temporaries below the base are kept";
    EXPECT_DOUBLE_EQ(temp_cleanup(inner_base, 2.5), 2.5);
}

TEST_F(StringStorageTest, FreeingTheTopTemporariesTrimsEveryTrailingHole) {
    StringDesc* t1 = temporary("1");
    StringDesc* t2 = temporary("2");
    StringDesc* t3 = temporary("3");
    // t2 becomes a hole below t3; freeing t3 then trims both, leaving only t1 above base_.
    string_free(t2);
    string_free(t3);
    EXPECT_EQ(temp_list_fill(), base_ + 1);
    string_free(t1);
    EXPECT_EQ(temp_list_fill(), base_);
}

// Base 0 would reach the sentinel in slot 0: only real entries are freed. Every temporary of
// the process goes, so this runs in a child.
TEST_F(StringStorageTest, TempCleanupFromBaseZeroStopsAtTheSentinel) {
    // The child writes its report to stderr and leaves through _Exit, which skips the fixture's
    // tear-down in that process.
    EXPECT_EXIT(
        {
            temporary("x");
            temp_cleanup(0);
            std::fprintf(stderr, "fill %u invariants %d\n", temp_list_fill(),
                         string_invariants_hold());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "fill 1 invariants 1");
}

TEST_F(StringStorageTest, ViewsPointAtTheirTextWithoutCopying) {
    static const char constant[] = "constant text";
    StringDesc* whole = string_view(constant);
    // The view keeps the caller's pointer, so the text must outlive it; the length is 13, without
    // the terminating zero.
    EXPECT_EQ(whole->text, reinterpret_cast<const uint8_t*>(constant));
    EXPECT_EQ(whole->length, 13);
    EXPECT_TRUE(whole->read_only && whole->temporary);

    EXPECT_EQ(string_view(nullptr)->length, 0);
    EXPECT_EQ(text_of(string_view_len(constant, 5)), "const");
    // Each of the three views, including the null one, takes a TempList entry.
    EXPECT_EQ(temp_list_fill(), base_ + 3);
}

TEST_F(StringStorageTest, FixedStringsTakeASlotOnlyWhenPermanentOverTheDataSegment) {
    uint8_t* storage = data_segment() + 100;
    const uint32_t slot_top = data_segment_slot_top();
    StringDesc* in_segment = string_new_fixed(storage, 8, false);
    EXPECT_EQ(in_segment->fixed, 1);
    // A permanent fixed string inside the segment takes the next slot down, 4 bytes below the old
    // top, holding length 8 and offset 100.
    EXPECT_EQ(in_segment->conventional_slot_offset, slot_top - 4);
    EXPECT_EQ(read_u16(in_segment->conventional_slot), 8u);
    EXPECT_EQ(read_u16(in_segment->conventional_slot + 2), 100u);

    uint8_t outside[4] = {'a', 'b', 'c', 'd'};
    StringDesc* elsewhere = string_new_fixed(outside, 4, false);
    EXPECT_EQ(elsewhere->conventional_slot, nullptr);
    StringDesc* temporary_fixed = string_new_fixed(storage, 8, true);
    EXPECT_EQ(temporary_fixed->conventional_slot, nullptr);
    EXPECT_EQ(temporary_fixed->temp_index, base_);
    // Neither the string outside the segment nor the temporary one took a slot, so the top moved
    // just once, by 4.
    EXPECT_EQ(data_segment_slot_top(), slot_top - 4);

    string_free(elsewhere);
    string_free(in_segment);
    EXPECT_EQ(std::string(outside, outside + 4), "abcd") << "freeing leaves the storage alone";
}

TEST_F(StringStorageTest, MakeTemporaryListsAPermanentStringOnce) {
    StringDesc* s = string_new(3, false);
    // The second call must not add a second TempList entry.
    string_make_temporary(s);
    EXPECT_EQ(s->temp_index, base_);
    string_make_temporary(s);
    EXPECT_EQ(temp_list_fill(), base_ + 1);
    // Cleanup then frees s through its TempList entry, leaving nothing for the tear-down.
    temp_cleanup(base_);
    std::string why;
    EXPECT_TRUE(string_invariants_hold(&why)) << why;
}

TEST_F(StringStorageTest, ReleasedDescriptorsAreReusedZeroed) {
    StringDesc* first = string_new_fixed(data_segment() + 40, 2, true);
    string_free(first);
    StringDesc* again = string_new(1, true);
    // The descriptor just released is handed out again, with its fixed flag, field link and slot
    // cleared.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->fixed, 0);
    EXPECT_EQ(again->field_link, nullptr);
    EXPECT_EQ(again->conventional_slot, nullptr);
}

TEST_F(StringStorageTest, MoreThan65536StringsOpenANewDescriptorBlockAndGrowTheLists) {
    // 70000 exceeds 65536, so a second descriptor block is needed, and the 140000 temporaries
    // below also grow the TempList.
    constexpr int count = 70000;
    std::vector<StringDesc*> strings;
    for (int i = 0; i < count; ++i) {
        StringDesc* s = string_new(1, false);
        // Only the low byte of i fits; the loop at 435 checks these bytes survived the growth.
        s->text[0] = static_cast<uint8_t>(i);
        strings.push_back(s);
    }
    for (int i = 0; i < count; ++i) {
        string_view("v");
        string_new_conventional(0, true);
    }
    EXPECT_EQ(temp_list_fill(), base_ + 2 * count);
    std::string why;
    EXPECT_TRUE(string_invariants_hold(&why)) << why;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(strings[i]->text[0], static_cast<uint8_t>(i)) << i;
    for (StringDesc* s : strings)
        string_free(s);
}

TEST_F(StringStorageTest, FillingTheDataBlockGrowsItToTwiceItsSizePlusTheRequest) {
    constexpr uint32_t size = 100000;
    std::vector<StringDesc*> strings;
    const uint64_t old_block_size = string_storage::storage.heap.block_size;
    // Allocates 100000-byte strings until block_size changes, filling each with a letter cycling
    // through the alphabet so later copies can be checked.
    while (string_storage::storage.heap.block_size == old_block_size) {
        StringDesc* s = string_new(size, false);
        std::memset(s->text, 'a' + strings.size() % 26, size);
        strings.push_back(s);
    }
    // The new size is twice the old plus the request and its 32 bytes of headroom.
    EXPECT_EQ(string_storage::storage.heap.block_size, 2 * old_block_size + size + 32);
    for (std::size_t i = 0; i < strings.size(); ++i)
        ASSERT_EQ(text_of(strings[i]), std::string(size, static_cast<char>('a' + i % 26))) << i;
    for (StringDesc* s : strings)
        string_free(s);
}

// Positions are only predictable on a fresh heap, so this runs in a freshly started child.
void compact_a_fresh_heap_and_report() {
    // The positions in the expected report follow from 10-byte strings each followed by 32 bytes
    // of headroom: first at 0, tight at 42, gone at 84, far at 126.
    StringDesc* first = string_new(10, false); // at the block start
    std::memset(first->text, 'a', 10);
    StringDesc* tight = string_new(10, false); // 32 bytes (first's headroom) after first
    std::memset(tight->text, 't', 10);
    StringDesc* gone = string_new(10, false);
    StringDesc* far = string_new(10, false); // 74 bytes after tight once `gone` is freed
    std::memset(far->text, 'f', 10);
    string_free(gone);
    const uint8_t* block = string_storage::storage.heap.block;

    // Compaction keeps the 32-byte gap between first and tight but closes the 74-byte gap before
    // far entirely, moving far to 52, right after tight's bytes, and the fill point to 62.
    string_storage::heap_compact(0);

    std::fprintf(stderr, "first %td tight %td far %td fill %llu [%s%s%s] %d\n", first->text - block,
                 tight->text - block, far->text - block,
                 static_cast<unsigned long long>(string_storage::storage.heap.fill_point),
                 std::string(text_of(first)).c_str(), std::string(text_of(tight)).c_str(),
                 std::string(text_of(far)).c_str(), string_invariants_hold());
    std::_Exit(0);
}

TEST_F(StringStorageTest, CompactionClosesGapsOver32BytesAndLeavesSmallerOnes) {
    // The threadsafe style re-runs the test binary for the child, so the heap there is fresh and
    // the offsets match.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(compact_a_fresh_heap_and_report(), ::testing::ExitedWithCode(0),
                "first 0 tight 42 far 52 fill 62 \\[aaaaaaaaaattttttttttffffffffff\\] 1");
}

TEST_F(StringStorageTest, ConventionalStringsAreCompactedWhenTheSegmentRunsShort) {
    // 20000 + 30000 + 5000 bytes fill the segment from at least offset 257 to past 55257.
    StringDesc* kept = conventional_variable(std::string(20000, 'k'));
    StringDesc* dropped = conventional_variable(std::string(30000, 'd'));
    StringDesc* also_kept = conventional_variable(std::string(5000, 'e'));
    string_free(dropped);
    // Dropped from the fixture's list so the tear-down does not free it a second time.
    forget(dropped);

    // 35000 more bytes would pass 65536 after also_kept's old end, so the request fits only once
    // the freed 30000-byte gap is closed.
    StringDesc* big = conventional_variable(std::string(35000, 'b'));

    EXPECT_EQ(text_of(kept), std::string(20000, 'k'));
    EXPECT_EQ(text_of(also_kept), std::string(5000, 'e'));
    EXPECT_EQ(text_of(big), std::string(35000, 'b'));
    // The slot's offset field must match the text's new position after a move.
    EXPECT_EQ(read_u16(also_kept->conventional_slot + 2),
              static_cast<uint32_t>(also_kept->text - data_segment()))
        << "a moved string's slot follows it";
    EXPECT_EQ(text_of(space_string()), " ");
}

// Holds the arguments of the latest unbind callback for the test to inspect.
struct UnbindRecord {
    StringDesc* string = nullptr;
    int32_t file_number = 0;
};
UnbindRecord last_unbind;

void record_unbind(StringDesc* string, const FieldLink& link) {
    last_unbind = {string, link.file_number};
}

TEST_F(StringStorageTest, FreeingABoundStringUnbindsItAndDeletesTheLink) {
    // The previous callback is returned, so it is put back before the checks run.
    const FieldUnbindFunction previous = set_field_unbind_function(record_unbind);
    StringDesc* field = string_new(4, false);
    field->field_link = new FieldLink{3, 77, 4, 0};
    // Freeing a string with a field link calls the unbind function with the string and its link;
    // file number 3 comes from the first field of the link.
    string_free(field);
    set_field_unbind_function(previous);
    EXPECT_EQ(last_unbind.string, field);
    EXPECT_EQ(last_unbind.file_number, 3);
}

} // namespace

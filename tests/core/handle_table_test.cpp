// Row tables: row numbering, reuse, blocks that never move, bad numbers and failed blocks.
#include "runtime/core/handle_table.h"

#include "tests/support/message_box_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each test gets a fresh table whose row size is the suite parameter; the member initializer
// creates it before SetUp and TearDown destroys it, so no rows carry over between tests.
class HandleTableTest : public ::testing::TestWithParam<uint64_t> {
  protected:
    void TearDown() override { table_destroy(table); }

    // Casts the untyped row pointer to bytes; the tests below expect it to be null for number 0,
    // for negatives, for numbers above the highest handed out and for freed rows.
    uint8_t* row(int64_t number) { return static_cast<uint8_t*>(table_get(table, number)); }

    HandleTable* table = table_create(GetParam());
};

// Row sizes that are and are not multiples of 8: the tag follows the caller bytes directly.
INSTANTIATE_TEST_SUITE_P(RowSizes, HandleTableTest, ::testing::Values(3, 24));

// table_free answers -1 when it frees a row. The slot then sits unused with its old bytes, and the
// next add hands back the same number at the same address with the caller bytes cleared.
TEST_P(HandleTableTest, FreedRowComesBackAsTheSameNumberWithItsBytesZeroed) {
    ASSERT_EQ(table_add(table), 1);
    uint8_t* first = row(1);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xAB, GetParam());

    EXPECT_EQ(table_free(table, 1), -1);
    EXPECT_EQ(table_get(table, 1), nullptr);
    EXPECT_EQ(first[0], 0xAB) << "a freed row keeps its bytes until it is handed out again";

    ASSERT_EQ(table_add(table), 1);
    EXPECT_EQ(row(1), first);
    // Compares the row against GetParam() zero bytes, e.g. three zeros when the row size is 3.
    EXPECT_EQ(std::vector<uint8_t>(first, first + GetParam()), std::vector<uint8_t>(GetParam()));
    EXPECT_EQ(table_row_number(table, first), 1);
}

// With rows 1 to 3 added and row 2 freed, every bad number (0, -1, 4, 1000) and the second free of
// row 2 must return 0 and leave rows 1 and 3 readable.
TEST_P(HandleTableTest, BadNumbersAndDoubleFreesGiveZeroAndChangeNothing) {
    for (int i = 0; i < 3; ++i)
        table_add(table);
    ASSERT_EQ(table_free(table, 2), -1);

    for (int64_t number : {0, -1, 4, 1000, 2}) {
        EXPECT_EQ(table_free(table, number), 0) << number;
        EXPECT_EQ(table_get(table, number), nullptr) << number;
    }
    EXPECT_NE(table_get(table, 1), nullptr);
    EXPECT_NE(table_get(table, 3), nullptr);
    // Row 2 went onto the free stack once: it comes back once, then new rows follow.
    EXPECT_EQ(table_add(table), 2);
    EXPECT_EQ(table_add(table), 4);
}

// Freed rows are reused in reverse order: freeing 3, 7, 5 gives back 5, 7, 3. Only then does
// numbering go on, at 9, because rows 1 to 8 were used.
TEST_P(HandleTableTest, FreedRowsComeBackLastFreedFirst) {
    for (int i = 0; i < 8; ++i)
        table_add(table);
    for (int64_t number : {3, 7, 5})
        ASSERT_EQ(table_free(table, number), -1);
    EXPECT_EQ(table_add(table), 5);
    EXPECT_EQ(table_add(table), 7);
    EXPECT_EQ(table_add(table), 3);
    EXPECT_EQ(table_add(table), 9);
}

// Block n holds 2^(n+1) - 1 rows, so the running totals are 1, 4, 11 and 26. Row 26 is the last
// one in the fourth block, and row 12 starts it because 1 + 3 + 7 = 11 rows come before.
TEST_P(HandleTableTest, RowsFillBlocksOf1_3_7_15AndNeverMove) {
    std::vector<uint8_t*> addresses{nullptr};
    for (int64_t number = 1; number <= 26; ++number) {
        ASSERT_EQ(table_add(table), number);
        addresses.push_back(row(number));
        // Stamps each row with its own number, copying at most the row size, so a 3-byte row keeps
        // only part of the int64.
        std::memcpy(addresses.back(), &number, std::min<uint64_t>(GetParam(), sizeof number));
    }
    ASSERT_EQ(table->block_count, 4);

    const struct {
        int64_t first_row;
        int64_t rows;
    } blocks[] = {{1, 1}, {2, 3}, {5, 7}, {12, 15}};
    for (int block = 0; block < 4; ++block) {
        for (int64_t k = 0; k < blocks[block].rows; ++k) {
            const int64_t number = blocks[block].first_row + k;
            // A row's address is its block start plus its index in the block times slot_bytes. The
            // failure test below shows that a slot is the row size plus 8, e.g. 11 bytes for a
            // 3-byte row.
            EXPECT_EQ(addresses[number], table->blocks[block] + k * table->slot_bytes) << number;
        }
    }
    for (int64_t number = 1; number <= 26; ++number) {
        EXPECT_EQ(row(number), addresses[number]) << number;
        EXPECT_EQ(table_row_number(table, addresses[number]), number);
        int64_t stored = 0;
        std::memcpy(&stored, addresses[number], std::min<uint64_t>(GetParam(), sizeof stored));
        // Only min(size, 8) bytes make the round trip, so a 3-byte row holds the number masked to
        // 24 bits. For 1 to 26 that is the number itself.
        const int64_t expected = GetParam() >= 8 ? number : number & 0xFFFFFF;
        EXPECT_EQ(stored, expected) << number;
    }
}

// The table is created, but its first block cannot be allocated. The add then returns 0, row 1
// stays null, and exactly two boxes are shown: the message and then the slot size.
TEST(HandleTableFailures, BlockThatCannotBeAllocatedShowsTheAlertsAndGivesNoRow) {
    MessageBoxRecorder boxes;
    HandleTable* table = table_create(PTRDIFF_MAX);
    ASSERT_NE(table, nullptr);

    EXPECT_EQ(table_add(table), 0);
    EXPECT_EQ(table_get(table, 1), nullptr);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Alert");
    EXPECT_EQ(boxes.boxes()[0].text, "list_add: failed to allocate new buffer, structure size:");
    // The slot size, PTRDIFF_MAX + 8, as the 32-bit number the box formats.
    EXPECT_EQ(boxes.boxes()[1].text, "7");
    table_destroy(table);
}

// A slot of the row size plus 8 would wrap past UINT64_MAX, e.g. (UINT64_MAX - 7) + 8 wraps to 0,
// so both creators refuse and return null.
TEST(HandleTableFailures, RowSizeWithNoRoomForTheTagGivesNoTable) {
    EXPECT_EQ(table_create(UINT64_MAX - 7), nullptr);
    EXPECT_EQ(table_create_locked(UINT64_MAX), nullptr);
}

} // namespace

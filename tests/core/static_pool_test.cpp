// The static pool: 8-byte rounding, growth into new blocks, release, and exhaustion.
#include "runtime/core/static_pool.h"

#include "tests/support/message_box_recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// The pool never frees a block; the fixture frees every block it saw once the test is done.
class StaticPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static_pool_create(64);
        blocks.insert(static_pool.base);
    }
    void TearDown() override {
        for (uint8_t* block : blocks)
            std::free(block);
        static_pool = {};
    }

    uint8_t* alloc(std::size_t n) {
        auto* start = static_cast<uint8_t*>(static_alloc(n));
        blocks.insert(static_pool.base);
        return start;
    }

    std::set<uint8_t*> blocks;
};

TEST_F(StaticPoolTest, SizesAreRoundedUpToMultiplesOf8) {
    auto* first = alloc(1);
    auto* second = alloc(9);
    auto* third = alloc(16);
    auto* fourth = alloc(0);
    EXPECT_EQ(first, static_pool.base);
    EXPECT_EQ(second - first, 8);
    EXPECT_EQ(third - second, 16);
    EXPECT_EQ(fourth - third, 16);
    EXPECT_EQ(alloc(1), fourth) << "0 bytes take no room";
}

TEST_F(StaticPoolTest, RequestThatDoesNotStayBelowTheEndStartsABlockOfNPlusTwiceTheSize) {
    uint8_t* old_block = static_pool.base;
    auto* kept = alloc(56);
    std::memset(kept, 0x5A, 56);

    // 56 + 8 reaches the end exactly, which is not below it.
    auto* grown = alloc(5);
    EXPECT_EQ(static_pool.size, 8u + 2 * 64);
    EXPECT_NE(static_pool.base, old_block);
    EXPECT_EQ(grown, static_pool.base);
    EXPECT_EQ(static_pool.fill, grown + 8);
    EXPECT_EQ(static_pool.end, grown + static_pool.size);
    EXPECT_EQ(grown[0], 0);
    EXPECT_EQ(kept[55], 0x5A) << "the old block is neither freed nor reused";

    // A request larger than the whole block gets a block of its own size plus room.
    auto* large = alloc(1000);
    EXPECT_EQ(static_pool.size, 1000u + 2 * 136);
    EXPECT_EQ(large, static_pool.base);
}

TEST_F(StaticPoolTest, ReleaseMovesFillBackInsideTheBlockAndToItsStartOtherwise) {
    alloc(8);
    auto* mark = alloc(8);
    alloc(24);
    static_release_to(mark);
    EXPECT_EQ(static_pool.fill, mark);
    EXPECT_EQ(alloc(8), mark);

    static_release_to(static_pool.end);
    EXPECT_EQ(static_pool.fill, static_pool.end);

    int elsewhere = 0;
    static_release_to(&elsewhere);
    EXPECT_EQ(static_pool.fill, static_pool.base);
}

TEST_F(StaticPoolTest, SizesThatWouldWrapAreOutOfMemoryError504) {
    // SIZE_MAX wraps when rounded; PTRDIFF_MAX - 7 wraps when the new block size is computed.
    for (const std::size_t n : {SIZE_MAX, std::size_t{PTRDIFF_MAX} - 7}) {
        EXPECT_EXIT(
            {
                MessageBoxRecorder boxes;
                static_alloc(n);
                std::fprintf(stderr, "still running\n");
            },
            ::testing::ExitedWithCode(0),
            "message box \\[Critical Error #4\\] \\[Out of memory\\] ok on top\n$")
            << n;
    }
}

} // namespace

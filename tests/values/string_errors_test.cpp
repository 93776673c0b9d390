// The fatal "Out of memory" errors of the string storage, and sizes that must never wrap.
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_data_segment.h"
#include "runtime/values/string_memory.h"
#include "runtime/values/string_ops.h"
#include "tests/support/message_box_recorder.h"
#include "tests/values/string_test_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Each case runs in a freshly started child, so the lists and pool are at their start-up sizes.
class StringErrorsTest : public StringTest {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        StringTest::SetUp();
    }
};

bool refuse_growth = false;

void* refusing_reallocate(void* block, std::size_t bytes) {
    return refuse_growth ? nullptr : std::realloc(block, bytes);
}

// Makes the next growth of any string storage block fail, as an exhausted machine would.
void refuse_the_next_growth() {
    set_string_block_reallocate(refusing_reallocate);
    refuse_growth = true;
}

// The next string needs no new descriptor block: a released descriptor waits on the free stack.
void keep_a_descriptor_ready() {
    string_storage::release_descriptor(string_storage::take_descriptor());
}

std::string box_for(int32_t number) {
    return "message box \\[Critical Error #" + std::to_string(number - 500) +
           "\\] \\[Out of memory\\] ok on top\n$";
}

void keep_running() {
    std::fprintf(stderr, "still running\n");
    std::_Exit(1);
}

TEST_F(StringErrorsTest, AFullFreeStackThatCannotDoubleIsError508) {
    auto run = [] {
        MessageBoxRecorder boxes;
        const uint32_t base = temp_list_fill();
        for (int i = 0; i < 65537; ++i)
            string_view("x");
        refuse_the_next_growth();
        temp_cleanup(base);
        keep_running();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), box_for(508));
}

TEST_F(StringErrorsTest, AConventionalListThatCannotGrowIsError509) {
    auto run = [] {
        MessageBoxRecorder boxes;
        const auto& list = string_storage::storage.conventional_list;
        while (list.fill <= list.capacity)
            string_new_conventional(0, true);
        keep_a_descriptor_ready();
        refuse_the_next_growth();
        string_new_conventional(0, true);
        keep_running();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), box_for(509));
}

TEST_F(StringErrorsTest, AHeapListThatCannotGrowIsError510) {
    auto run = [] {
        MessageBoxRecorder boxes;
        const auto& list = string_storage::storage.heap.list;
        while (list.fill <= list.capacity)
            string_new(0, false);
        keep_a_descriptor_ready();
        refuse_the_next_growth();
        string_new(0, false);
        keep_running();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), box_for(510));
}

TEST_F(StringErrorsTest, ATempListThatCannotGrowIsError511) {
    auto run = [] {
        MessageBoxRecorder boxes;
        const auto& list = string_storage::storage.temp_list;
        while (list.fill <= list.capacity)
            string_view("t");
        keep_a_descriptor_ready();
        refuse_the_next_growth();
        string_view("t");
        keep_running();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), box_for(511));
}

TEST_F(StringErrorsTest, ADataBlockThatCannotGrowIsError512) {
    auto run = [] {
        MessageBoxRecorder boxes;
        refuse_the_next_growth();
        string_new(2 * 1048576, false);
        keep_running();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), box_for(512));
}

// Sizes past the signed 32-bit length, and sums that would wrap in 32 bits, are refused as the
// data block running out instead of wrapping the fill point and corrupting other strings.
TEST_F(StringErrorsTest, SizesThatWouldWrapAreError512) {
    const struct {
        const char* name;
        void (*make)();
    } cases[] = {
        {"length past 2^31 - 1", [] { string_new(0x80000000u, true); }},
        {"fill point plus size wraps 32 bits", [] { string_new(0xFFFFFFF0u, false); }},
        {"concatenation past 2^31 - 1",
         [] {
             static uint8_t byte;
             StringDesc* huge = string_new_fixed(&byte, 0x40000000u, true);
             string_concat(huge, huge);
         }},
        {"view past 2^31 - 1", [] { string_view_len("x", 0x80000001u); }},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                MessageBoxRecorder boxes;
                c.make();
                keep_running();
            },
            ::testing::ExitedWithCode(0), box_for(512))
            << c.name;
    }
}

TEST_F(StringErrorsTest, ConventionalStringsBeyondTheSegmentAreError513) {
    auto run = [] {
        MessageBoxRecorder boxes;
        string_new_conventional(65536, true);
        keep_running();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), box_for(513));
}

TEST_F(StringErrorsTest, SlotsRunningIntoTheStringsAreError514) {
    auto run = [] {
        MessageBoxRecorder boxes;
        for (;;)
            string_new_conventional(0, false);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), box_for(514));
}

TEST_F(StringErrorsTest, AFixedStringSlotRunningIntoTheStringsIsError515) {
    auto run = [] {
        MessageBoxRecorder boxes;
        // Leave 6 bytes between strings and slots; the string's own slot takes 4 of them.
        string_new_conventional(data_segment_slot_top() - data_segment_string_fill() - 6, false);
        std::fprintf(stderr, "gap %u\n", data_segment_slot_top() - data_segment_string_fill());
        string_new_fixed(data_segment() + 16, 4, false);
        keep_running();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "gap 2\n" + box_for(515));
}

} // namespace

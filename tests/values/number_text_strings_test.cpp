// Number to text and text to number on string descriptors.
#include "runtime/values/number_text.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_startup.h"
#include "runtime/values/text_to_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SetUp starts string storage and records how full the temporary list is. TearDown frees
// temporaries back to that mark, so each test leaves the list as it found it.
class NumberTextStringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        string_storage_startup();
        base_ = temp_list_fill();
    }
    void TearDown() override { temp_cleanup(base_); }
    uint32_t base_ = 0;
};

TEST_F(NumberTextStringsTest, EachConversionGivesATemporaryOfTheExactLength) {
    const struct {
        StringDesc* string;
        const char* expected;
    } cases[] = {
        {number_text_single(110.0f), " 110"},
        {number_text_single(-1357.95f), "-1357.95"},
        {number_text_int8(-128), "-128"},
        {number_text_uint64(18446744073709551615ull), " 18446744073709551615"},
        {number_text_double(0.5), " .5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(c.string), c.expected);
        // Each result is a temporary with exactly the expected length, since text_of compares the
        // whole descriptor text.
        EXPECT_EQ(c.string->temporary, 1);
    }
    // After cleanup back to the mark, the fill equals base_ again, which shows that every result
    // had been placed above the mark.
    temp_cleanup(base_);
    EXPECT_EQ(temp_list_fill(), base_) << "every conversion result was on the temporary list";
}

TEST_F(NumberTextStringsTest, TextToNumberReadsTheStringsBytesAndNothingElse) {
    EXPECT_EQ(text_to_number(string_view("12.5")), 12.5L);
    // The descriptor's length of 2 limits the parse to "42". The bytes after it are not read.
    EXPECT_EQ(text_to_number(string_view_len("42999", 2)), 42.0L);
    EXPECT_EQ(text_to_number(empty_string()), 0.0L);
}

} // namespace

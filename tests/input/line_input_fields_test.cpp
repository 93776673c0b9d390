// Splitting the typed line into fields: commas, quotes, the target count and whole-line mode.
#include "runtime/input/detail/line_input_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using line_input_parts::LastField;
using line_input_parts::split_last_field;

struct SplitCase {
    std::string line;
    int32_t target_count;
    bool whole_line;
    bool valid;
    int32_t target;    // of the last field, when valid
    std::string field; // its characters, when valid
};

const SplitCase split_cases[] = {
    {"", 1, false, true, 1, ""},
    {"12", 1, false, true, 1, "12"},
    {"1,", 1, false, false, 0, ""}, // a second field with one target
    {"1,", 2, false, true, 2, ""},
    {"1,2", 2, false, true, 2, "2"},
    {"1,2,", 2, false, false, 0, ""},
    {"\"a,b\"", 1, false, true, 1, "a,b"},
    {"\"a,b", 1, false, true, 1, "a,b"}, // still inside the quotes
    {"\"\"", 1, false, true, 1, ""},
    {"\"ab\"x", 1, false, false, 0, ""}, // only a comma may follow a closing quote
    {"\"ab\",", 2, false, true, 2, ""},
    {"\"ab\",\"c", 2, false, true, 2, "c"},
    {"a\"b\"", 1, false, true, 1, "a\"b\""}, // a quote inside a field is a character
    {"1,\"2,3\"", 2, false, true, 2, "2,3"},
    {"a,\"b\"", 1, true, true, 1, "a,\"b\""},
    {"\"a\"x,", 1, true, true, 1, "\"a\"x,"},
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '[' << c.line << "] with " << c.target_count << " targets";
}

class SplitLastFieldTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLastFieldTest, LastFieldOrRefusal) {
    const SplitCase& c = GetParam();
    const std::optional<LastField> field = split_last_field(c.line, c.target_count, c.whole_line);
    ASSERT_EQ(field.has_value(), c.valid) << c.line;
    if (!field) return;
    EXPECT_EQ(field->target, c.target) << c.line;
    EXPECT_EQ(c.line.substr(field->offset, field->length), c.field) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitLastFieldTest, ::testing::ValuesIn(split_cases));

} // namespace

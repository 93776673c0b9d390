// In the checked builds a string list broken by a fault aborts at the first operation that
// relies on it, naming the invariant, instead of corrupting other strings later.
#include "platform/invariant_check.h"
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_ops.h"
#include "tests/values/string_test_fixture.h"

#include <gtest/gtest.h>

namespace {

struct BrokenListCase {
    const char* name;
    // Breaks one invariant and then runs the operation that relies on it.
    void (*break_and_use)();
    const char* reported;
};

class StringInvariantCheckTest : public StringTest,
                                 public ::testing::WithParamInterface<BrokenListCase> {};

TEST_P(StringInvariantCheckTest, AbortsNamingTheBrokenInvariant) {
    if (!invariants_checked) GTEST_SKIP() << "invariant checks are off in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const BrokenListCase& broken = GetParam();
    EXPECT_DEATH(broken.break_and_use(), broken.reported);
}

const BrokenListCase broken_lists[] = {
    {"heap_list_index",
     [] {
         StringDesc* s = string_permanent_copy("first");
         string_permanent_copy("second");
         ++s->list_index; // now names the second string's entry
         string_free(s);
     },
     "invariant broken: sits_at_its_list_index"},
    {"temp_index",
     [] {
         StringDesc* variable = string_permanent_copy("variable");
         StringDesc* temporary = string_new(8, true);
         temporary->temp_index = 0; // lost its TempList slot
         string_assign(variable, temporary);
     },
     "invariant broken: sits_at_its_temp_index"},
};

INSTANTIATE_TEST_SUITE_P(Broken, StringInvariantCheckTest, ::testing::ValuesIn(broken_lists),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

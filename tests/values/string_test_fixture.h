// Shared set-up for the string tests: start-up once, a statement base, and readable helpers.
#pragma once

#include "runtime/core/control.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_invariants.h"
#include "runtime/values/string_startup.h"
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Every test starts and ends like a statement of the module: it records the TempList base,
// and its tear-down frees its temporaries and variables and checks the storage invariants.
class StringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        string_storage_startup();
        reset_runtime_for_tests();
        base_ = temp_list_fill();
    }

    void TearDown() override {
        temp_cleanup(base_);
        for (StringDesc* v : variables_)
            string_free(v);
        reset_runtime_for_tests();
        std::string why;
        EXPECT_TRUE(string_invariants_hold(&why)) << why;
        EXPECT_EQ(temp_list_fill(), base_);
    }

    // A permanent heap variable holding `text`, freed by the tear-down.
    StringDesc* variable(std::string_view text) {
        StringDesc* v = string_new(0, false);
        variables_.push_back(v);
        fill_with(v, text);
        return v;
    }

    // A permanent conventional variable, freed by the tear-down.
    StringDesc* conventional_variable(std::string_view text) {
        StringDesc* v = string_new_conventional(0, false);
        variables_.push_back(v);
        fill_with(v, text);
        return v;
    }

    // A new consumable temporary holding `text`.
    static StringDesc* temporary(std::string_view text) {
        StringDesc* t = string_new(static_cast<uint32_t>(text.size()), true);
        if (!text.empty()) std::memcpy(t->text, text.data(), text.size());
        return t;
    }

    static void fill_with(StringDesc* v, std::string_view text) {
        string_assign(v, temporary(text));
    }

    // The variable is gone before the tear-down (freed by the test itself).
    void forget(StringDesc* v) { std::erase(variables_, v); }

    uint32_t base_ = 0;
    std::vector<StringDesc*> variables_;
};

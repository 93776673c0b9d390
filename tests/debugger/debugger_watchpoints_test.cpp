// Watch lists: editing by key, numeric and text conditions, the hit message, clearing the last.
#include "debugger/watchpoints.h"

#include "runtime/values/string_startup.h"
#include "tests/debugger/debugger_test_support.h"

#include <gtest/gtest.h>

namespace {

using debugger_test::ProgramVariables;
using debugger_test::RequestFields;
using V = ProgramVariables;

// The line and level set here are the ones the watch checks compare scopes against; each test
// starts with empty watch lists.
class DebuggerWatchpoints : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { string_storage_startup(); }
    void SetUp() override {
        debug_cells.line = 10;
        debug_cells.level = 1;
    }

    // A watch on the SINGLE percentage with tag 9, whose condition goes in the tail of the
    // set-form request.
    static RequestFields watch_on_percentage(std::string condition) {
        RequestFields fields;
        fields.tag = 9;
        fields.table_index = V::percentage;
        fields.storage = 4;
        fields.type_name = "SINGLE";
        fields.tail = std::move(condition);
        return fields;
    }
    static RequestFields watch_on_key_text(std::string condition) {
        RequestFields fields;
        fields.tag = 3;
        fields.table_index = V::key_text;
        fields.storage = 12;
        fields.type_name = "STRING";
        fields.tail = std::move(condition);
        return fields;
    }
    // Passes no local table, so only global watches can hit; a hit comes back as a message.
    bool hits() { return check_watchpoints(state, variables.table(), nullptr).has_value(); }
    // Counts each place where four 0xFF bytes start, which the tests take as one per stored entry.
    std::size_t entries(const std::string& list) {
        std::size_t count = 0;
        for (std::size_t at = list.find("\xFF\xFF\xFF\xFF"); at != std::string::npos;
             at = list.find("\xFF\xFF\xFF\xFF", at + 1))
            ++count;
        return count;
    }

    DebuggerState state;
    ProgramVariables variables;
};

// A condition with no comparison operator, such as "5", never hits; spaces after the operator are
// optional.
TEST_F(DebuggerWatchpoints, NumericConditionsCompareTheDecodedValue) {
    const struct {
        const char* condition;
        float value;
        bool hit;
    } cases[] = {
        {"<= 5", 5.0f, true},   {"<= 5", 6.0f, false}, {"=5", 5.0f, true},   {"<>5", 5.0f, false},
        {">= 5.5", 5.5f, true}, {"< 5", 4.0f, true},   {"> 5", 5.0f, false}, {"5", 5.0f, false},
    };
    for (const auto& c : cases) {
        // A fresh state per case keeps only that case's watch in the list.
        state = DebuggerState{};
        edit_watch_list(state, "set global watchpoint", watch_on_percentage(c.condition).set());
        variables.percentage_value = c.value;
        EXPECT_EQ(hits(), c.hit) << c.condition << " with " << c.value;
    }
}

// An unquoted operand is trimmed and so is the value: "= AB" matches "AB  " and "=AB" matches "
// AB". A quoted one is compared exactly, and bytes compare unsigned, so 0xE9 sorts after "z".
TEST_F(DebuggerWatchpoints, TextConditionsTrimUnlessQuoted) {
    const struct {
        const char* condition;
        const char* value;
        bool hit;
    } cases[] = {
        {"=\"AB\"", "AB", true}, {"=\"AB\"", "AB  ", false}, {"= AB", "AB  ", true},
        {"=AB", "  AB", true},   {"<>AB", "AC", true},       {"<AB", "A", true},
        {"> AB", "ABC", true},   {">=AB", "AA", false},      {"AB", "AB", false},
        {"=\"\"", "", true},     {"<\"\xE9\"", "z", true},
    };
    for (const auto& c : cases) {
        state = DebuggerState{};
        edit_watch_list(state, "set global watchpoint", watch_on_key_text(c.condition).set());
        variables.set_key_text(c.value);
        EXPECT_EQ(hits(), c.hit) << c.condition << " with '" << c.value << "'";
    }
}

// The message is "watchpoint:", the tag 9, two zero integers, then the condition with its 2-byte
// length prefix; last_watch_hit starts with "g" for the global list.
TEST_F(DebuggerWatchpoints, HitReportsTheEntryAndRemembersItForClearLast) {
    RequestFields fields = watch_on_percentage("=1");
    fields.member_offset = 0;
    edit_watch_list(state, "set global watchpoint", fields.set());
    variables.percentage_value = 1.0f;
    const std::optional<std::string> hit = check_watchpoints(state, variables.table(), nullptr);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, std::string("watchpoint:") + int32_bytes(9) + int32_bytes(0) + int32_bytes(0) +
                        std::string("\x02\x00", 2) + "=1");
    EXPECT_EQ(state.last_watch_hit.substr(0, 1), "g");

    // Removes the entry that last hit, leaving the global list empty.
    clear_last_watchpoint(state);
    EXPECT_TRUE(state.global_watches.empty());
    EXPECT_FALSE(hits());
}

// The second percentage watch replaces the first instead of adding to it, so the list keeps two
// entries and only the newer "=2" applies.
TEST_F(DebuggerWatchpoints, SettingTheSameWatchTwiceKeepsTheNewerCondition) {
    edit_watch_list(state, "set global watchpoint", watch_on_percentage("=1").set());
    edit_watch_list(state, "set global watchpoint", watch_on_key_text("=x").set());
    edit_watch_list(state, "set global watchpoint", watch_on_percentage("=2").set());
    EXPECT_EQ(entries(state.global_watches), 2u);
    variables.percentage_value = 1.0f;
    EXPECT_FALSE(hits());
    variables.percentage_value = 2.0f;
    EXPECT_TRUE(hits());

    // Clearing takes the same request with an empty condition and removes only the percentage
    // entry.
    edit_watch_list(state, "clear global watchpoint", watch_on_percentage("").set());
    EXPECT_EQ(entries(state.global_watches), 1u);
    EXPECT_FALSE(hits());
}

TEST_F(DebuggerWatchpoints, UnreachableOrIgnoredEntriesNeverMatch) {
    // Storage 0 is not stored at all.
    RequestFields no_storage = watch_on_percentage("=0");
    // With storage 0 the edit adds nothing to the list.
    no_storage.storage = 0;
    edit_watch_list(state, "set global watchpoint", no_storage.set());
    EXPECT_TRUE(state.global_watches.empty());

    // A local watch for a procedure that is not running is skipped.
    RequestFields local = watch_on_percentage("=0");
    local.scope = "SOMEPROC";
    edit_watch_list(state, "set local watchpoint", local.set());
    // The same table serves as both global and local here, so only the scope decides whether the
    // local watch is checked.
    EXPECT_FALSE(check_watchpoints(state, variables.table(), variables.table()));
    // In the main module an empty scope is the current one.
    edit_watch_list(state, "set local watchpoint", watch_on_percentage("=0").set());
    EXPECT_TRUE(check_watchpoints(state, variables.table(), variables.table()));
    // last_watch_hit starts with "l" when the hit came from the local list.
    EXPECT_EQ(state.last_watch_hit.substr(0, 1), "l");

    // A watch on a variable past the table is skipped, and so is a request cut short.
    DebuggerState other;
    edit_watch_list(other, "set global watchpoint", [] {
        RequestFields outside = watch_on_percentage("=0");
        outside.table_index = V::count;
        return outside.set();
    }());
    edit_watch_list(other, "set global watchpoint", watch_on_percentage("=0").set().substr(0, 20));
    EXPECT_EQ(entries(other.global_watches), 1u);
    EXPECT_FALSE(check_watchpoints(other, variables.table(), nullptr));
}

} // namespace

// The table from the debugger's protocol words to its commands.
#include "debugger/debugger_command.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every word a debugger sends as a command.
constexpr const char* protocol_words[] = {"tarvix",
                                          "line count",
                                          "breakpoint count",
                                          "skip count",
                                          "breakpoint list",
                                          "skip list",
                                          "hwnd",
                                          "run",
                                          "break",
                                          "run to line",
                                          "step",
                                          "step over",
                                          "step out",
                                          "set next line",
                                          "free",
                                          "set breakpoint",
                                          "clear breakpoint",
                                          "set skip line",
                                          "clear skip line",
                                          "clear all breakpoints",
                                          "clear all skips",
                                          "call stack",
                                          "current sub",
                                          "get global var",
                                          "get local var",
                                          "set global address",
                                          "set local address",
                                          "set global watchpoint",
                                          "set local watchpoint",
                                          "clear global watchpoint",
                                          "clear local watchpoint",
                                          "clear last watchpoint"};

// The set's size is compared with clear_last_watchpoint's value plus one. That equals the number
// of commands only when the enumerators count up from zero with clear_last_watchpoint last, so the
// test fails if any command is reached by no word.
TEST(DebuggerCommand, EveryProtocolWordNamesACommandOfItsOwn) {
    std::set<DebuggerCommand> named;
    for (const char* word : protocol_words) {
        const std::optional<DebuggerCommand> command = debugger_command_named(word);
        ASSERT_TRUE(command.has_value()) << word;
        // insert returns false in .second when the command is already in the set, that is, when
        // two words map to the same command.
        EXPECT_TRUE(named.insert(*command).second) << word << " names a command another word names";
    }
    EXPECT_EQ(named.size(), static_cast<std::size_t>(DebuggerCommand::clear_last_watchpoint) + 1)
        << "a command no word names";
}

// Lookup is exact. A change of case, a space at either end, a doubled inner space, a missing
// space, a word cut short, or extra text after a word each give no command, and so does the empty
// string.
TEST(DebuggerCommand, NearMissesNameNoCommand) {
    for (const char* text : {"", "Run", "run ", " run", "step  over", "stepover", "breakpoint",
                             "clear watchpoint", "tarvix:ok", "address read"})
        EXPECT_FALSE(debugger_command_named(text).has_value()) << '"' << text << '"';
}

} // namespace

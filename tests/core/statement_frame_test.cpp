// The statement frame: order of statements, jumps, debugger jumps, errors and check points.
#include "runtime/core/statement_frame.h"

#include "platform/invariant_check.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/values/string_desc.h"
#include "runtime/values/string_ops.h"
#include "runtime/values/string_startup.h"
#include "tests/support/message_box_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::MessageBoxAnswer;

std::vector<int32_t> ran;                // lines of the statements that ran, in order
std::vector<int32_t> hooked;             // debug_cells.line at every hook call
std::map<int32_t, int32_t> jump_at_line; // the fake debugger's answer per reported line

// Each call records the line the frame has put in debug_cells.line and then answers with a jump
// from jump_at_line, or with 0 when there is none. The answer is erased once given, so a line the
// frame reports again gets 0 and runs normally instead of jumping forever.
void fake_debugger(VariableTable, VariableTable) {
    hooked.push_back(debug_cells.line);
    const auto answer = jump_at_line.find(debug_cells.line);
    // Cleared on every call so that the jump answered for an earlier line is not read again at
    // this one.
    debug_cells.jump = 0;
    if (answer != jump_at_line.end()) {
        debug_cells.jump = answer->second;
        jump_at_line.erase(answer); // answer once, as a user would
    }
}

// Returns Flow::next so that a statement body can end with it and control goes on to the following
// entry.
Flow record(int32_t line) {
    ran.push_back(line);
    return Flow::next();
}

constexpr Statement straight_program[] = {
    {10, false, true, [] { return record(10); }},
    {11, true, true, [] { return record(11); }},
    {12, false, true, [] { return record(12); }},
    {13, false, true, [] { return record(13); }},
};

class StatementFrameTest : public ::testing::Test {
  protected:
    // The recorders and control cells are namespace-wide and shared by every test, so each is
    // reset here. The jump test also calls SetUp itself between its cases.
    void SetUp() override {
        string_storage_startup();
        ran.clear();
        hooked.clear();
        jump_at_line.clear();
        debug_cells.jump = 0;
        runtime_control.event_pending = 0;
        runtime_control.pending_error = 0;
        // Installed so that every reported line passes through the fake and its answers in
        // jump_at_line.
        debug_cells.client = fake_debugger;
    }
    // Removed so that code running after this fixture does not call the fake and touch these
    // recorders.
    void TearDown() override { debug_cells.client = nullptr; }

    ModuleProgram program(std::span<const Statement> statements) {
        return {statements, nullptr, nullptr};
    }
};

TEST_F(StatementFrameTest, RunsStatementsInOrderAndReportsEachLineFirst) {
    run_statements(program(straight_program));
    EXPECT_EQ(ran, (std::vector<int32_t>{10, 11, 12, 13}));
    EXPECT_EQ(hooked, (std::vector<int32_t>{10, 11, 12, 13}));
}

TEST_F(StatementFrameTest, DebuggerJumpsRedirectControlBeforeTheStatementRuns) {
    const struct {
        const char* what;
        int32_t at_line;
        int32_t jump;
        std::vector<int32_t> expected_ran;
    } cases[] = {
        {"positive: continue at that line", 11, 13, {10, 13}},
        {"positive without a statement: the current one again", 11, 99, {10, 11, 12, 13}},
        {"negative: skip the current statement", 11, -11, {10, 12, 13}},
        {"negative naming an earlier line: go on after it", 12, -10, {10, 11, 11, 12, 13}},
        {"the most negative: skip the current statement", 11, INT32_MIN, {10, 12, 13}},
        {"the most positive: the current one again", 11, INT32_MAX, {10, 11, 12, 13}},
    };
    for (const auto& c : cases) {
        // Called by hand because the fixture's SetUp runs only once for the whole test, and each
        // case needs empty recorders and its own answer.
        SetUp();
        jump_at_line[c.at_line] = c.jump;
        run_statements(program(straight_program));
        EXPECT_EQ(ran, c.expected_ran) << c.what;
    }
}

TEST_F(StatementFrameTest, AnUnknownPositiveJumpReportsTheCurrentLineAgain) {
    jump_at_line[11] = 99;
    run_statements(program(straight_program));
    EXPECT_EQ(hooked, (std::vector<int32_t>{10, 11, 11, 12, 13}));
}

constexpr Statement looping_program[] = {
    {20, false, true, [] { return record(20); }},
    {21, true, true,
     [] {
         record(21);
         // ran.size() is taken after record(21) has added this run.
         return ran.size() < 5 ? Flow::go_to(20) : Flow::end_module();
     }},
    {22, false, true, [] { return record(22); }},
};

TEST_F(StatementFrameTest, GoToAndEndOfModuleChooseTheNextStatement) {
    run_statements(program(looping_program));
    EXPECT_EQ(ran, (std::vector<int32_t>{20, 21, 20, 21, 20, 21}));
}

constexpr Statement failing_program[] = {
    {30, false, true,
     [] {
         // The body raises two errors and still goes on to record(30), so raising an error does
         // not leave the statement.
         raise_error(9);
         raise_error(13); // dropped: the first error wins
         return record(30);
     }},
    {31, false, true, [] { return record(31); }},
};

TEST_F(StatementFrameTest, AnErrorIsReportedAfterItsStatementWithItsLineThenContinues) {
    MessageBoxRecorder boxes(MessageBoxAnswer::yes);
    run_statements(program(failing_program));

    EXPECT_EQ(ran, (std::vector<int32_t>{30, 31}));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "Line: 30 (in main module)\nSubscript out of range\nContinue?");
    // The debugger hears of the error (-1) before the dialog, with the error hidden from it.
    EXPECT_EQ(hooked, (std::vector<int32_t>{30, -1, 31}));
    // The error is cleared once it has been reported, so it is not shown again at a later check
    // point.
    EXPECT_EQ(runtime_control.pending_error, 0);
}

TEST_F(StatementFrameTest, HiddenStatementsAreNotReported) {
    static constexpr Statement program_with_hidden_statement[] = {
        {2, false, false, [] { return record(2); }},
        {3, true, true, [] { return record(3); }},
    };
    run_statements(program(program_with_hidden_statement));
    EXPECT_EQ(ran, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(hooked, (std::vector<int32_t>{3}));
}

TEST_F(StatementFrameTest, TemporariesAreFreedAfterEveryStatement) {
    // Static because a statement body is a lambda without captures and can reach no local
    // variable.
    static uint32_t fill_seen_by_second_statement;
    static constexpr Statement program_making_temporaries[] = {
        {40, false, true,
         [] {
             string_view("a temporary");
             string_view("and another");
             return Flow::next();
         }},
        {41, false, true,
         [] {
             fill_seen_by_second_statement = temp_list_fill();
             return Flow::next();
         }},
    };
    const uint32_t fill_before = temp_list_fill();
    run_statements(program(program_making_temporaries));
    EXPECT_EQ(fill_seen_by_second_statement, fill_before);
    EXPECT_EQ(temp_list_fill(), fill_before);
}

TEST_F(StatementFrameTest, ALabelIsACheckPointForEventsLeftPendingBeforeIt) {
    MessageBoxRecorder boxes(MessageBoxAnswer::yes);
    static constexpr Statement labelled_statement[] = {
        {51, true, true, [] { return record(51); }},
    };
    // An error the runtime left pending before control reached the label is reported there,
    // with the line of the statement that follows the label, before that statement runs.
    raise_error(6);
    run_statements(program(labelled_statement));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Line: 51 (in main module)\nOverflow\nContinue?");
    EXPECT_EQ(hooked, (std::vector<int32_t>{-1, 51}));
    EXPECT_EQ(ran, (std::vector<int32_t>{51}));
}

// Runs inside the death-test child. The frame runs on its own thread because it is expected never
// to return from the stop. This thread polls until the module reports itself parked, prints what
// ran and what was hooked, and ends the process.
void stop_at_next_statement_boundary() {
    static constexpr Statement program_asked_to_stop[] = {
        {60, false, true,
         [] {
             runtime_control.stop_requested = 1;
             runtime_control.event_pending = 1;
             return record(60);
         }},
        {61, false, true, [] { return record(61); }},
    };
    debug_cells.client = fake_debugger;
    std::thread module([] {
        run_statements({program_asked_to_stop, nullptr, nullptr});
        // Exit code 5 fails the ExitedWithCode(0) check, so a frame that returned from the stop
        // fails the test.
        std::_Exit(5); // the frame must never return from a stop
    });
    // Detached because the parked thread never ends, and joining it would hang.
    module.detach();
    while (!(runtime_control.thread_exit_bits & thread_exit_module_parked))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string reported;
    for (int32_t line : hooked)
        reported += std::to_string(line) + " ";
    std::fprintf(stderr, "parked after %zu statement(s); hooked: %s\n", ran.size(),
                 reported.c_str());
    // _Exit ends the process at once, with the module thread still parked.
    std::_Exit(0);
}

TEST_F(StatementFrameTest, AStopRequestParksTheModuleAtTheNextBoundaryAndTellsTheDebugger) {
    EXPECT_EXIT(stop_at_next_statement_boundary(), ::testing::ExitedWithCode(0),
                "parked after 1 statement\\(s\\); hooked: 60 0 \n");
}

// A statement that leaves the string lists broken is stopped right after it, in the checked
// builds, with its damage named.
TEST_F(StatementFrameTest, AStatementThatBreaksTheStringListsAbortsInTheCheckedBuilds) {
    if (!invariants_checked) GTEST_SKIP() << "invariant checks are off in this build";
    // The threadsafe style re-runs the test binary in the child instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static constexpr Statement breaking_program[] = {
        {10, false, true,
         [] {
             string_permanent_copy("first");
             string_permanent_copy("second")->list_index = 0;
             return Flow::next();
         }},
        {11, false, true, [] { return record(11); }},
    };
    EXPECT_DEATH(run_statements(program(breaking_program)),
                 "invariant broken: string storage: list_index differs");
}

} // namespace

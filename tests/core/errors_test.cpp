// Raising errors, the message table, and the dialogs that report them.
#include "runtime/core/errors.h"

#include "runtime/core/control.h"
#include "runtime/core/process_arguments.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// With a null file name, the report uses the first field as the line and names the main module; a
// file name makes it use the second field instead.
constexpr ErrorLocation main_module_line_12{12, 0, nullptr};

class ErrorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test starts from a reset runtime, so no pending error, exit flag or recorded box
        // from an earlier test carries over.
        reset_runtime_for_tests();
        // The caption takes the program name from the text after the last path separator of the
        // first argument.
        set_process_arguments(1, program_arguments);
    }

    // The arguments outlive the test: later tests in this program report errors too.
    static inline char program_path[] = "/opt/calc/calc.exe";
    // Null-terminated like a real argument vector.
    static inline char* program_arguments[2] = {program_path, nullptr};
};

TEST_F(ErrorsTest, MessageTableGivesEachNumberItsTextAndUnlistedNumbersAFallback) {
    const struct {
        int32_t number;
        const char* message;
    } cases[] = {
        {0, "No error"},
        {3, "RETURN without GOSUB"},
        {5, "Illegal function call"},
        {76, "Path not found"},
        {258, "Invalid handle"},
        {315, "_ASSERT failed (check console for description)"},
        {11, "Unprintable error"},
        {99, "Unprintable error"},
        {-1, "Unprintable error"},
    };
    // Numbers with no entry, including 11 and negative ones, all give the same fallback text.
    for (const auto& c : cases)
        EXPECT_STREQ(error_message(c.number), c.message) << c.number;
}

TEST_F(ErrorsTest, ZeroOrNegativeNumbersAreRecordedAsIllegalFunctionCall) {
    for (int32_t number : {0, -3}) {
        // Both flags are cleared on each pass; otherwise the second raise would meet the error
        // kept from the first and be dropped.
        runtime_control.pending_error = 0;
        runtime_control.event_pending = 0;
        raise_error(number);
        // A number of 0 or below is stored as 5 (Illegal function call), and event_pending is set
        // so the next event check sees it.
        EXPECT_EQ(runtime_control.pending_error, 5);
        EXPECT_EQ(runtime_control.event_pending, 1);
    }
}

TEST_F(ErrorsTest, OnlyTheFirstTrappableErrorIsKept) {
    raise_error(9);
    // 13 arrives while 9 is still pending and is discarded.
    raise_error(13);
    EXPECT_EQ(runtime_control.pending_error, 9);
}

TEST_F(ErrorsTest, AnsweringYesClearsTheErrorAndContinues) {
    MessageBoxRecorder boxes(MessageBoxAnswer::yes);
    raise_error(5);
    // Yes clears the pending error and leaves exit_now unset, so the module carries on after the
    // report.
    report_error(main_module_line_12);

    EXPECT_EQ(runtime_control.pending_error, 0);
    EXPECT_EQ(runtime_control.exit_now, 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const auto& box = boxes.boxes()[0];
    EXPECT_EQ(box.caption, "Unhandled Error #5 - calc.exe");
    EXPECT_EQ(box.text, "Line: 12 (in main module)\nIllegal function call\nContinue?");
    // A trappable error offers Yes/No because the program may continue.
    EXPECT_EQ(box.buttons, MessageBoxButtons::yes_no);
    EXPECT_TRUE(box.keep_on_top);
}

// Only No (or OK) ends the program: a box closed with Escape or its close button answers
// neither, and the program goes on like after Yes.
TEST_F(ErrorsTest, ABoxClosedWithoutAButtonContinues) {
    MessageBoxRecorder boxes(MessageBoxAnswer::dismissed);
    raise_error(5);
    report_error(main_module_line_12);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(runtime_control.pending_error, 0);
    EXPECT_EQ(runtime_control.exit_now, 0);
}

TEST_F(ErrorsTest, ReportNamesTheIncludedFileWhenTheLineIsInOne) {
    MessageBoxRecorder boxes(MessageBoxAnswer::yes);
    raise_error(99);
    // When a file name is given, the line shown is the second field, 7, not 12.
    report_error({12, 7, "lib.bi"});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Line: 7 (in lib.bi)\nUnprintable error\nContinue?");
}

TEST_F(ErrorsTest, ProgramPathEndingInASeparatorGivesAnEmptyName) {
    MessageBoxRecorder boxes(MessageBoxAnswer::yes);
    // Static so the strings outlive the test; with the separator at the end, the name after it is
    // empty.
    static char path[] = "C:\\calc\\";
    static char* arguments[] = {path, nullptr};
    set_process_arguments(1, arguments);
    raise_error(6);
    report_error(main_module_line_12);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Unhandled Error #6 - ");
}

// Answering No hands the end to the display thread: exit_now is set and the module parks.
void answer_no_and_watch_the_module_park() {
    // Runs in the death-test child: report_error does not return on No, so it runs on a detached
    // thread while this one polls the park bit.
    MessageBoxRecorder boxes(MessageBoxAnswer::no);
    raise_error(5);
    std::thread module([] { report_error(main_module_line_12); });
    module.detach();
    // About five seconds of 1 ms polls; if the module never parks, the child ends with status 3
    // and the test fails.
    for (int waited_ms = 0; waited_ms < 5000; ++waited_ms) {
        if (runtime_control.thread_exit_bits & thread_exit_module_parked) {
            std::fprintf(stderr, "parked exit_now=%d pending=%d\n", runtime_control.exit_now.load(),
                         runtime_control.pending_error.load());
            // std::_Exit ends the child at once, without running destructors or exit handlers
            // while the module thread is parked.
            std::_Exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::_Exit(3);
}

TEST_F(ErrorsTest, AnsweringNoAsksForTheEndAndParksTheModule) {
    // The expected text shows that No sets exit_now and leaves the pending error 5 in place.
    EXPECT_EXIT(answer_no_and_watch_the_module_park(), ::testing::ExitedWithCode(0),
                "parked exit_now=1 pending=5");
}

TEST_F(ErrorsTest, CriticalErrorShowsAnOkBoxWithoutContinueAndEnds) {
    // Error 300 shows an OK box with no Continue prompt and ends the child with status 0; the
    // trailing $ requires the box line to be the last output.
    EXPECT_EXIT(
        {
            MessageBoxRecorder boxes;
            raise_error(300);
            report_error(main_module_line_12);
        },
        ::testing::ExitedWithCode(0),
        "message box \\[Critical Error #300 - calc.exe\\] \\[Line: 12 \\(in main module\\)\n"
        "Memory region out of range\\] ok\n$");
}

// Per these boxes, 257 shows as #1, and 502, 504 and 518 show as #2, #4 and #18; the other fatal
// numbers show no number at all.
TEST_F(ErrorsTest, FatalErrorsShowTheirBoxAndEndAtOnceWithStatusZero) {
    const struct {
        int32_t number;
        const char* expected_box;
    } cases[] = {
        {257, "\\[Critical Error #1\\] \\[Out of memory\\] ok on top"},
        {502, "\\[Critical Error #2\\] \\[Out of memory\\] ok on top"},
        {504, "\\[Critical Error #4\\] \\[Out of memory\\] ok on top"},
        {518, "\\[Critical Error #18\\] \\[Out of memory\\] ok on top"},
        {11, "\\[Critical Error\\] \\[Division by zero\\] ok on top"},
        {256, "\\[Critical Error\\] \\[Out of stack space\\] ok on top"},
        {261,
         "\\[Critical Error\\] \\[Sub/Function does not exist in dynamic library\\] ok on top"},
        {271, "\\[Critical Error\\] \\[END/SYSTEM called within SUB _GL's scope\\] ok on top"},
    };
    for (const auto& c : cases) {
        // The $ anchor fails the test if "still running" is printed, so a fatal raise must end the
        // process inside raise_error.
        EXPECT_EXIT(
            {
                MessageBoxRecorder boxes;
                raise_error(c.number);
                std::fprintf(stderr, "still running\n");
            },
            ::testing::ExitedWithCode(0), std::string("message box ") + c.expected_box + "\n$")
            << c.number;
    }
}

// The raise happens in the death test's child, so the child itself says what it had recorded
// when the box showed; nothing runs after the box.
TEST_F(ErrorsTest, FatalErrorsAreNeverRecorded) {
    EXPECT_EXIT(
        {
            platform::set_message_box_function([](const platform::MessageBoxRequest&) {
                std::fprintf(stderr, "box pending=%d event=%d\n",
                             runtime_control.pending_error.load(),
                             runtime_control.event_pending.load());
                return MessageBoxAnswer::ok;
            });
            raise_error(504);
            std::fprintf(stderr, "still running\n");
        },
        ::testing::ExitedWithCode(0), "^box pending=0 event=0\n$");
}

TEST_F(ErrorsTest, AlertsUseTheAlertCaptionAndAnOkButton) {
    MessageBoxRecorder boxes;
    alert_text("GLEW failed");
    // A number alert shows its value as signed decimal text.
    alert_number(-42);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Alert");
    EXPECT_EQ(boxes.boxes()[0].text, "GLEW failed");
    EXPECT_EQ(boxes.boxes()[1].text, "-42");
    EXPECT_EQ(boxes.boxes()[1].buttons, MessageBoxButtons::ok);
    // Alerts use an OK button and, unlike error boxes, do not stay on top.
    EXPECT_FALSE(boxes.boxes()[1].keep_on_top);
}

} // namespace

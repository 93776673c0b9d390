// event_check (pause, stop, suppression), the return-point stack and the arithmetic fault.
#include "runtime/core/event_check.h"

#include "runtime/core/arithmetic_signal.h"
#include "runtime/core/control.h"
#include "runtime/core/return_stack.h"
#include "runtime/core/timers.h"
#include "runtime/core/trap_dispatch.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/input/key_traps.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/runtime_reset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace {

class EventCheckTest : public ::testing::Test {
  protected:
    // Every test starts from a reset runtime, so flags left by an earlier test cannot decide the
    // outcome of this one.
    void SetUp() override { reset_runtime_for_tests(); }
};

TEST_F(EventCheckTest, SuppressedChecksLeaveEverythingAsItWas) {
    set_event_checks_suppressed(true);
    runtime_control.event_pending = 1;
    runtime_control.pending_error = 5;
    // With checks suppressed, event_check neither consumes the pending event nor reports the
    // error.
    event_check(7, 0, nullptr);
    EXPECT_EQ(runtime_control.event_pending, 1);
    EXPECT_EQ(runtime_control.pending_error, 5);
}

TEST_F(EventCheckTest, APausedModuleWaitsUntilTheNextKeyClearsThePause) {
    runtime_control.suspend_requested = 1;
    runtime_control.event_pending = 1;
    std::atomic<bool> returned{false};
    std::thread module([&] {
        event_check(7, 0, nullptr);
        returned = true;
    });
    // 50 ms gives the thread time to reach the pause; a return within that window means the pause
    // did not hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned) << "event_check returned while the module was paused";
    // event_pending is cleared on entry, before the check blocks on the pause.
    EXPECT_EQ(runtime_control.event_pending, 0) << "cleared before the checks";
    // Clearing suspend_requested releases the wait, as the next key would.
    runtime_control.suspend_requested = 0;
    module.join();
    EXPECT_TRUE(returned);
}

void stop_while_paused() {
    runtime_control.suspend_requested = 1;
    std::thread module([] {
        event_check(7, 0, nullptr);
        // Status 5 marks the failure case where event_check returns after the stop instead of
        // parking.
        std::_Exit(5); // a stop must park, never return
    });
    module.detach();
    // The 20 ms delay lets the module reach the pause before the stop arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    runtime_control.stop_requested = 1;
    while (!(runtime_control.thread_exit_bits & thread_exit_module_parked))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::fprintf(stderr, "module parked\n");
    std::_Exit(0);
}

TEST_F(EventCheckTest, AStopArrivingDuringAPauseParksTheModule) {
    EXPECT_EXIT(stop_while_paused(), ::testing::ExitedWithCode(0), "module parked\n");
}

TEST_F(EventCheckTest, APendingErrorIsReportedWithTheLineItWasGiven) {
    MessageBoxRecorder boxes(platform::MessageBoxAnswer::yes);
    runtime_control.pending_error = 3;
    event_check(28, 0, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Line: 28 (in main module)\nRETURN without GOSUB\nContinue?");
    EXPECT_EQ(runtime_control.pending_error, 0);
}

// A file-level vector, because the dispatch hook is a plain function and cannot capture test
// state.
std::vector<std::pair<int32_t, int64_t>> dispatched;

void record_dispatch(int32_t handler_id, int64_t handler_argument) {
    dispatched.emplace_back(handler_id, handler_argument);
}

TEST_F(EventCheckTest, ADueTimerRunsItsHandlerOnceAndOnlyOutsideAnErrorHandler) {
    initialise_base_timer();
    TimerRecord& timer = timer_table.records[0];
    timer.handler_id = 4;
    timer.handler_argument = 77;
    timer.state = 1;
    timer.pending = 1;
    set_trap_handler_dispatch(record_dispatch);
    dispatched.clear();
    key_seen = 0;

    // Inside an error handler, the due timer is left pending and no handler runs.
    set_in_error_handler(true);
    event_check(9, 0, nullptr);
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(timer.pending, 1);

    set_in_error_handler(false);
    event_check(9, 0, nullptr);
    // The second check dispatches nothing: the first one cleared pending, so the handler runs
    // exactly once.
    event_check(9, 0, nullptr);
    EXPECT_EQ(dispatched, (std::vector<std::pair<int32_t, int64_t>>{{4, 77}}));
    EXPECT_EQ(timer.pending, 0);
    EXPECT_EQ(key_seen, 1) << "a wait for a key ends early once a timer handler ran";

    set_trap_handler_dispatch(nullptr);
    // Re-initialised so the timer set up here does not carry into later tests.
    initialise_base_timer();
}

TEST_F(EventCheckTest, EveryPendingPressOfAKeyTrapIsDispatchedAndATimerEndsAKeyWait) {
    KeyTrap& trap = key_traps.rows[15];
    trap.handler_id = 9;
    trap.handler_argument = -1;
    trap.state = 1;
    // A pending count of 2 gives two dispatches within a single event check.
    trap.pending = 2;
    set_trap_handler_dispatch(record_dispatch);
    dispatched.clear();

    event_check(9, 0, nullptr);
    EXPECT_EQ(dispatched, (std::vector<std::pair<int32_t, int64_t>>{{9, -1}, {9, -1}}));
    EXPECT_EQ(trap.pending, 0);

    // Turned off again so later tests find this row inactive.
    trap.handler_id = 0;
    trap.state = 0;
    set_trap_handler_dispatch(nullptr);
}

TEST(ReturnStackTest, PopsTheLastPushedIdAndNothingWhenEmpty) {
    // The return stack is shared by every test, so it is drained first to start from empty.
    while (return_pop()) {
    }
    EXPECT_EQ(return_pop(), std::nullopt);
    return_push(1);
    return_push(2);
    EXPECT_EQ(return_pop(), 2u);
    EXPECT_EQ(return_pop(), 1u);
    EXPECT_EQ(return_pop(), std::nullopt);
}

TEST(ReturnStackTest, TheAppendThatFillsTheStackDoublesItAtOnce) {
    while (return_pop()) {
    }
    const int32_t capacity = return_capacity();
    // Filling up to capacity - 1 leaves the capacity unchanged; the push that makes the count
    // equal the capacity doubles it at once.
    for (int32_t pushed = 1; pushed < capacity; ++pushed)
        return_push(static_cast<uint32_t>(pushed));
    EXPECT_EQ(return_capacity(), capacity);
    return_push(static_cast<uint32_t>(capacity));
    EXPECT_EQ(return_capacity(), 2 * capacity);
    EXPECT_EQ(return_count(), static_cast<uint32_t>(capacity));
    for (int32_t expected = capacity; expected >= 1; --expected)
        ASSERT_EQ(return_pop(), static_cast<uint32_t>(expected));
}

// The fault itself is what is tested, so the sanitizer must not catch it first.
__attribute__((no_sanitize("integer-divide-by-zero"))) int divide(int dividend, int divisor) {
    return dividend / divisor;
}

// The volatile divisor keeps the division at run time, so the fault reaches the installed handler,
// which shows the box and ends the child before "still running" is printed.
TEST(ArithmeticSignalTest, IntegerDivisionByZeroEndsWithTheDivisionByZeroBox) {
    EXPECT_EXIT(
        {
            MessageBoxRecorder boxes;
            install_arithmetic_signal_handler();
            volatile int divisor = 0;
            std::fprintf(stderr, "still running %d\n", divide(7, divisor));
        },
        ::testing::ExitedWithCode(0), "message box \\[Critical Error\\] \\[Division by zero\\]");
}

} // namespace

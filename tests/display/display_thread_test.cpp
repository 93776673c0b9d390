// The display thread's loop, run in a child process because it ends the process itself.
#include "platform/clock.h"
#include "runtime/core/runtime_tables.h"
#include "runtime/display/display_thread.h"
#include "tests/display/frame_page_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The shutdown closes the TCP handles, so the tables every started runtime has must exist.
class DisplayThreadTest : public FramePage {
  protected:
    static void SetUpTestSuite() { create_runtime_tables(); }
};

constexpr int exit_as_expected = 42;
constexpr int64_t wait_limit_ms = 5000;

template <typename Condition>
bool wait_for(Condition condition) {
    const int64_t deadline = platform::elapsed_ms() + wait_limit_ms;
    while (!condition()) {
        if (platform::elapsed_ms() > deadline) return false;
        platform::sleep_ms(1);
    }
    return true;
}

bool a_frame_is_ready() {
    for (const FrameSlot& slot : frame_ring.frame_slots)
        if (slot.state == frame_slot_ready) return true;
    return false;
}

enum class HowItEnds { module_ended, window_closed };

// Starts the display thread with the other threads already stopped, checks what the test asks,
// then ends the program: the display thread shuts down with exit_code, or with 1 when a check
// failed.
template <typename Check>
[[noreturn]] void run_display_thread_and_end(Check check, HowItEnds end = HowItEnds::module_ended) {
    runtime_control.thread_exit_bits = thread_exit_module_parked | thread_exit_timer_ended;
    std::thread(display_thread).detach();
    runtime_control.exit_code = check() ? exit_as_expected : 1;
    if (end == HowItEnds::module_ended)
        runtime_control.exit_now = 1;
    else
        runtime_control.close_requests = close_request_window;
    for (;;)
        platform::sleep_ms(1000);
}

TEST_F(DisplayThreadTest, BuildsFramesAndEndsWithTheExitCodeOnceTheModuleEnds) {
    put(1, 1, 'D', 0x07);
    EXPECT_EXIT(run_display_thread_and_end([] {
                    return wait_for([] { return frame_builder_words.frame_counter.load() >= 4; }) &&
                           a_frame_is_ready();
                }),
                ::testing::ExitedWithCode(exit_as_expected), "");
}

TEST_F(DisplayThreadTest, CloseRequestEndsTheProcessUnlessTheProgramBlocksIt) {
    EXPECT_EXIT(
        {
            runtime_control.thread_exit_bits = thread_exit_module_parked | thread_exit_timer_ended;
            runtime_control.exit_blocking = 1;
            runtime_control.close_requests = close_request_window;
            runtime_control.exit_code = exit_as_expected;
            std::thread(display_thread).detach();
            // Blocked: the loop keeps going and keeps counting frames.
            if (!wait_for([] { return frame_builder_words.frame_counter.load() >= 2; }))
                runtime_control.exit_code = 1;
            runtime_control.exit_blocking = 0;
            for (;;)
                platform::sleep_ms(1000);
        },
        ::testing::ExitedWithCode(exit_as_expected), "");
}

TEST_F(DisplayThreadTest, ShellCommandGetsOneLastFrameThenTheDisplayOnlySleeps) {
    const auto check = [] {
        // The first pass sees the command running: one last frame, counted once.
        if (!wait_for([] { return frame_builder_words.frame_counter.load() == 1; })) return false;
        if (display_suspend.load() != DisplaySuspend::suspended || !a_frame_is_ready())
            return false;
        platform::sleep_ms(300);
        if (frame_builder_words.frame_counter.load() != 1) return false;
        display_suspend = DisplaySuspend::running; // the command ended
        return wait_for([] { return frame_builder_words.frame_counter.load() > 1; });
    };
    EXPECT_EXIT(
        {
            display_suspend = DisplaySuspend::command_started;
            // While suspended the loop watches nothing but close requests.
            run_display_thread_and_end(check, HowItEnds::window_closed);
        },
        ::testing::ExitedWithCode(exit_as_expected), "");
}

} // namespace

// The line editor against another thread: a stop while it waits for a key, and the one more
// frame it asks of the display thread when auto display was off.
#include "runtime/input/line_input.h"

#include "platform/clock.h"
#include "tests/input/line_input_fixture.h"

#include <atomic>
#include <thread>

namespace {

using LineInputThreadsTest = LineInputTest;

TEST_F(LineInputThreadsTest, AStopFromAnotherThreadEndsTheWaitForAKey) {
    float value = 3;
    target_single(&value);
    std::thread shutdown([] { runtime_control.stop_requested = 1; });
    line_input(1, 1); // no key is ever typed
    shutdown.join();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(write_page().cursor_row, 1);
}

TEST_F(LineInputThreadsTest, WithAutoDisplayOffInputWaitsForTheDisplayToShowOneMoreFrame) {
    float value = 0;
    target_single(&value);
    runtime_control.auto_display = AutoDisplay::off;
    runtime_control.display_thread_started = 1;
    std::atomic<bool> finished{false};
    std::atomic<int> frames_requested{0};
    // Builds a frame whenever auto display asks for one, as the display thread does.
    std::thread display([&] {
        while (!finished) {
            AutoDisplay one_more = AutoDisplay::one_more_frame;
            if (runtime_control.auto_display.compare_exchange_strong(one_more, AutoDisplay::off))
                ++frames_requested;
            platform::sleep_ms(1);
        }
    });
    type("8\r");
    line_input(1, 1);
    const AutoDisplay after_input = runtime_control.auto_display;
    finished = true;
    display.join();
    EXPECT_EQ(value, 8);
    EXPECT_EQ(after_input, AutoDisplay::off);
    EXPECT_EQ(frames_requested, 1);
}

} // namespace

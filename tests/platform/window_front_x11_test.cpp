// Bringing the debugger's window to the front, with ids the program cannot trust.
#include "platform/window_front.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Xlib's default error handler would end the process with status 1 on BadWindow.
[[noreturn]] void bring_to_front_and_exit(uint64_t window_id) {
    platform::bring_window_to_front(window_id);
    platform::bring_window_to_front(window_id);
    _exit(0);
}

} // namespace

TEST(WindowFrontDeathTest, AnIdThatNamesNoWindowLeavesTheProgramRunning) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    for (const uint64_t window_id : {uint64_t{0x7ffffff}, uint64_t{0x1fffffff}, uint64_t{1}})
        EXPECT_EXIT(bring_to_front_and_exit(window_id), ::testing::ExitedWithCode(0), "")
            << "window id " << window_id;
}

// Standard streams opened on /dev/null when closed, SIGPIPE ignored, and the crash line.
#include "platform/crash_report.h"
#include "platform/standard_streams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Each case runs in a child process of its own (a death test) and reports by its status.
constexpr int all_held = 0;

// _Exit ends the child at once without flushing streams or running exit handlers, so only the
// status reports the result: 0 when every check held, 1 otherwise.
[[noreturn]] void end_with(bool held) {
    std::_Exit(held ? all_held : 1);
}

// After descriptors 0 and 2 are closed, protect_standard_streams must reopen them, so the next
// socket gets a descriptor above 2; descriptor 2 is checked through its /proc link to /dev/null
// and descriptor 0 through F_GETFD.
TEST(StandardStreamsDeathTest, ClosedStreamsAreOpenedOnNullBeforeAnythingCanTakeThem) {
    EXPECT_EXIT(
        {
            close(STDIN_FILENO);
            close(STDERR_FILENO);
            platform::protect_standard_streams();
            const int socket_descriptor = socket(AF_INET, SOCK_STREAM, 0);
            char null_path[64] = {};
            const ssize_t length = readlink("/proc/self/fd/2", null_path, sizeof null_path - 1);
            end_with(socket_descriptor > STDERR_FILENO && length > 0 &&
                     std::string_view(null_path) == "/dev/null" &&
                     fcntl(STDIN_FILENO, F_GETFD) != -1);
        },
        ::testing::ExitedWithCode(all_held), "");
}

// The pipe's read end is closed before anything is written, so the write meets no reader; it must
// return false with EPIPE instead of the process dying of SIGPIPE.
TEST(StandardStreamsDeathTest, AWriteToAPipeNobodyReadsFailsInsteadOfEndingTheProcess) {
    EXPECT_EXIT(
        {
            platform::protect_standard_streams();
            int ends[2];
            if (pipe(ends) != 0) end_with(false);
            close(ends[0]);
            dup2(ends[1], STDERR_FILENO);
            const bool refused = !platform::write_to_standard_error("nobody reads this\n");
            end_with(refused && errno == EPIPE);
        },
        ::testing::ExitedWithCode(all_held), "");
}

// Every write to /dev/full fails with ENOSPC, so the write must report failure instead of claiming
// the text was written.
TEST(StandardStreamsDeathTest, AWholeTextIsWrittenAndAFullDeviceIsAFailure) {
    EXPECT_EXIT(
        {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
            end_with(!platform::write_to_standard_output("no room\n") && errno == ENOSPC);
        },
        ::testing::ExitedWithCode(all_held), "");
}

// Writing through a volatile pointer keeps the store to address zero from being dropped, so the
// fault really happens.
void fault_by_writing_through_null() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// The line comes first, then the signal's own action: the process dies of that signal.
TEST(CrashReportDeathTest, AFaultIsNamedWithItsThreadAndEndsTheProcessWithItsSignal) {
    // The pattern requires the crash line on standard error naming the signal, a thread and a task
    // number, and the process must still end by that same signal.
    EXPECT_EXIT(
        {
            platform::install_crash_report();
            fault_by_writing_through_null();
        },
        ::testing::KilledBySignal(SIGSEGV),
        "SIGSEGV \\(segmentation fault\\) on thread [^,]+, task [0-9]+\n");
    // An abort goes through the same report, with SIGABRT as the signal.
    EXPECT_EXIT(
        {
            platform::install_crash_report();
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "SIGABRT \\(aborted\\) on thread [^,]+, task [0-9]+\n");
}

} // namespace

// Whole runs of the runtime in a child process: start-up, the threads, and each way it ends.
#include "runtime/core/startup.h"

#include "platform/clock.h"
#include "platform/directories.h"
#include "runtime/core/command_line.h"
#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/device_table.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/runtime_tables.h"
#include "runtime/core/start_directory.h"
#include "runtime/input/key_traps.h"
#include "runtime/screen/pages.h"
#include "runtime/values/string_desc.h"
#include "tests/support/page_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// A run that hangs is killed by the alarm, which the exit-status check then reports.
constexpr unsigned hang_limit_seconds = 60;

char program[] = "/opt/calc/calc";
char first_argument[] = "a b";
char second_argument[] = "c";
char* arguments[] = {program, first_argument, second_argument, nullptr};

std::optional<std::string> directory_before_start;

[[noreturn]] void run(void (*module_body)()) {
    alarm(hang_limit_seconds);
    directory_before_start = platform::current_directory();
    process_main(3, arguments, module_body);
    std::fprintf(stderr, "process_main returned\n");
    _exit(3);
}

template <typename Condition>
void wait_until(Condition condition) {
    while (!condition())
        platform::sleep_ms(1);
}

// The display thread answers a pause request; two answers in a row prove it went through a
// whole pass between them. Should it start the shutdown instead, the module parks as its
// waiting loops do, and the run ends with status 0.
void wait_for_a_whole_display_pass() {
    for (int answer = 0; answer < 2; ++answer) {
        runtime_control.display_pause.request();
        wait_until([] {
            return runtime_control.display_pause.acknowledged() ||
                   runtime_control.stop_requested.load() != 0;
        });
        if (runtime_control.stop_requested.load() != 0) park_module_thread();
        runtime_control.display_pause.release();
    }
}

void end_program() {
    runtime_control.exit_now = 1;
    park_module_thread();
}

void report_start_up_and_end() {
    const auto executable = platform::executable_path();
    const bool in_executable_directory =
        executable && platform::current_directory() == executable_directory(*executable);
    const auto* queue = static_cast<const MouseQueue*>(table_get(runtime_tables.mouse_queues, 1));
    std::fprintf(stderr, "text=[%s] devices=%d queue=%lld in_exe_dir=%d start_dir_kept=%d\n",
                 std::string(text_of(command_line_text())).c_str(), devices.count,
                 static_cast<long long>(queue ? queue->capacity : 0), in_executable_directory,
                 directory_before_start == text_of(start_directory()));
    end_program();
}

// What the module finds when its first statement runs: the 80 x 25 text screen shown and
// written, an empty BIOS keyboard buffer and the default trap keys.
void report_first_screen_and_end() {
    const ImageRecord& page = write_page();
    const auto rows = page_text(page);
    std::size_t blank_rows = 0;
    for (const auto& row : rows)
        blank_rows += row.empty();
    const auto* cells = reinterpret_cast<const uint16_t*>(page.pixels);
    std::fprintf(stderr,
                 "%dx%d shown=%d cell=%04x blank_rows=%zu untouched=%d bios=%02x,%02x f1=%d\n",
                 page.width, page.height, display_page_record() == &page, cells[0], blank_rows,
                 startup_screen_untouched(), conventional_memory[0x41A], conventional_memory[0x41C],
                 key_traps.rows[1].key_code.load());
    end_program();
}

TEST(StartupThreadsDeathTest, TheModuleStartsOnABlankTextScreenWithTheKeyStoresEmpty) {
    EXPECT_EXIT(run(report_first_screen_and_end), ::testing::ExitedWithCode(0),
                "^80x25 shown=1 cell=0720 blank_rows=25 untouched=1 bios=1e,1e f1=15104\n$");
}

TEST(StartupThreadsDeathTest, ModuleThatAsksToEndEndsTheProcessThroughTheHandshakeWithStatus0) {
    EXPECT_EXIT(run(report_start_up_and_end), ::testing::ExitedWithCode(0),
                "^text=\\[a b c\\] devices=2 queue=65535 in_exe_dir=1 start_dir_kept=1\n$");
}

TEST(StartupThreadsDeathTest, ModuleBodyThatReturnsEndsLikeAnEndStatement) {
    EXPECT_EXIT(run([] { std::fprintf(stderr, "body returns\n"); }), ::testing::ExitedWithCode(0),
                "^body returns\n$");
}

TEST(StartupThreadsDeathTest, CloseRequestStopsTheModuleAndEndsWithStatus0) {
    EXPECT_EXIT(run([] {
                    runtime_control.close_requests = close_request_window;
                    // The module's waiting loops park once they see stop_requested.
                    wait_until([] { return runtime_control.stop_requested.load() != 0; });
                    // The shutdown raises event_pending right after stop_requested: give that
                    // second store a moment instead of reading between the two.
                    const int64_t give_up_ms = platform::elapsed_ms() + 1000;
                    wait_until([give_up_ms] {
                        return runtime_control.event_pending.load() != 0 ||
                               platform::elapsed_ms() > give_up_ms;
                    });
                    std::fprintf(stderr, "stop seen, event_pending=%d\n",
                                 runtime_control.event_pending.load());
                    park_module_thread();
                }),
                ::testing::ExitedWithCode(0), "^stop seen, event_pending=1\n$");
}

TEST(StartupThreadsDeathTest, CloseRequestIsIgnoredWhileTheProgramBlocksIt) {
    EXPECT_EXIT(run([] {
                    runtime_control.exit_blocking = 1;
                    runtime_control.close_requests = close_request_window | close_request_break;
                    wait_for_a_whole_display_pass();
                    std::fprintf(stderr, "still running, stop_requested=%d\n",
                                 runtime_control.stop_requested.load());
                    _exit(42);
                }),
                ::testing::ExitedWithCode(42), "^still running, stop_requested=0\n$");
}

TEST(StartupThreadsDeathTest, StopWhileTimersArePausedStillEndsTheProcess) {
    EXPECT_EXIT(run([] {
                    runtime_control.timer_pause.request();
                    wait_until([] { return runtime_control.timer_pause.acknowledged(); });
                    std::fprintf(stderr, "timers paused\n");
                    end_program();
                }),
                ::testing::ExitedWithCode(0), "^timers paused\n$");
}

} // namespace

// The module's end statements in whole runs of the runtime: the key wait, type-ahead, close
// requests and the immediate exit, each ending the process with status 0.
#include "runtime/core/program_end.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/startup.h"
#include "runtime/input/key_pipeline.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_desc.h"
#include "tests/support/page_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned hang_limit_seconds = 60;
constexpr int32_t last_row = 25;

char program[] = "/opt/calc/calc";
char* arguments[] = {program, nullptr};

[[noreturn]] void run(void (*module_body)()) {
    alarm(hang_limit_seconds);
    process_main(1, arguments, module_body);
    _exit(3);
}

void press(KeyCode code) {
    key_down(code);
    key_up(code);
}

// The user reads the page the display shows; the write page is the module's own business.
std::string shown_row(int32_t row) {
    return page_row(*display_page_record(), row);
}

bool message_shown() {
    return shown_row(last_row).rfind("Press any key to continue", 0) == 0;
}

void print_on_screen(const char* text) {
    const uint32_t temp_base = temp_list_fill();
    print_string(string_view(text), true);
    temp_cleanup(temp_base);
}

// A thread standing for the user: waits until the message is shown, then acts.
template <typename Action>
void once_the_message_is_shown(Action action) {
    std::thread([action] {
        while (!message_shown())
            platform::sleep_ms(5);
        action();
    }).detach();
}

} // namespace

TEST(ProgramEndThreadsDeathTest, TypeAheadIsDrainedAndOnlyAFreshKeyEndsTheWait) {
    EXPECT_EXIT(
        run([] {
            print_on_screen("result");
            for (const KeyCode code : {'a', 'b', 'c'})
                press(code);
            once_the_message_is_shown([] {
                // Long enough for the 100 ms wait to have read any key still queued.
                platform::sleep_ms(300);
                std::fprintf(stderr, "row 1=[%s] last=[%s] still waiting\n", shown_row(1).c_str(),
                             shown_row(last_row).c_str());
                press('x');
            });
            end_program();
        }),
        ::testing::ExitedWithCode(0),
        "^row 1=\\[result\\s*\\] last=\\[Press any key to continue\\s*\\] still waiting\n$");
}

TEST(ProgramEndThreadsDeathTest, AnExtendedKeyEndsTheWaitLikeAnyOther) {
    EXPECT_EXIT(run([] {
                    once_the_message_is_shown([] {
                        std::fprintf(stderr, "shown\n");
                        press(59 * 256); // F1: a two-character key
                    });
                    end_program();
                }),
                ::testing::ExitedWithCode(0), "^shown\n$");
}

TEST(ProgramEndThreadsDeathTest, CloseRequestDuringTheKeyWaitEndsWithStatus0) {
    EXPECT_EXIT(run([] {
                    once_the_message_is_shown([] {
                        std::fprintf(stderr, "shown\n");
                        runtime_control.close_requests = close_request_window;
                    });
                    end_program();
                }),
                ::testing::ExitedWithCode(0), "^shown\n$");
}

TEST(ProgramEndThreadsDeathTest, ImmediateExitTellsTheDebuggerAndLeavesTheScreenAsItWas) {
    EXPECT_EXIT(run([] {
                    print_on_screen("kept");
                    debug_cells.line = 12;
                    debug_cells.client = [](VariableTable, VariableTable) {
                        std::fprintf(stderr, "hook line=%d row 1=[%s] last=[%s]\n",
                                     debug_cells.line, page_row(write_page(), 1).c_str(),
                                     page_row(write_page(), last_row).c_str());
                    };
                    exit_program(nullptr, nullptr);
                }),
                ::testing::ExitedWithCode(0),
                "^hook line=0 row 1=\\[kept\\s*\\] last=\\[\\s*\\]\n$");
}

// The runtime's log: levels filter, lines name their thread, and internal faults log first.
#include "runtime/core/log.h"

#include "platform/message_box.h"
#include "platform/thread_name.h"
#include "runtime/core/errors.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxRequest;

// Lines captured by record_line; the fixture clears them before every test.
std::vector<std::string> logged;
// Set by the message box hook to how many lines had been logged when the box appeared.
std::size_t lines_logged_when_the_box_showed = 0;

void record_line(std::string_view line) {
    logged.emplace_back(line);
}

// Installed as the message box function so that nothing waits on a user. It only notes the count
// and answers ok.
MessageBoxAnswer note_when_the_box_shows(const MessageBoxRequest&) {
    lines_logged_when_the_box_showed = logged.size();
    return MessageBoxAnswer::ok;
}

// Records the lines instead of writing them, every level shown; puts the quiet level and the sink
// back afterwards.
class LogTest : public ::testing::Test {
  protected:
    // Saves the previous sink so that TearDown can put it back, and shows every level unless a
    // test sets another.
    void SetUp() override {
        logged.clear();
        previous_sink_ = set_log_sink(record_line);
        set_log_level(LogLevel::debug);
    }
    void TearDown() override {
        set_log_sink(previous_sink_);
        // nullopt is the setting under which nothing at all is written, as
        // WithoutALevelNothingIsWritten checks.
        set_log_level(std::nullopt);
    }

  private:
    LogSink previous_sink_ = nullptr;
};

// Each shown level lets through its own messages and the more serious ones. The message letter is
// the character after the last space in the line, e.g. "E" from "[error] main: E" and its newline.
TEST_F(LogTest, ALevelShowsItsOwnLinesAndTheMoreSeriousOnes) {
    const struct {
        LogLevel shown;
        std::vector<std::string> expected;
    } cases[] = {
        {LogLevel::error, {"E"}},
        {LogLevel::warning, {"E", "W"}},
        {LogLevel::info, {"E", "W", "I"}},
        {LogLevel::debug, {"E", "W", "I", "D"}},
    };
    for (const auto& c : cases) {
        logged.clear();
        set_log_level(c.shown);
        log_message(LogLevel::error, "E");
        log_message(LogLevel::warning, "W");
        log_message(LogLevel::info, "I");
        log_message(LogLevel::debug, "D");
        std::vector<std::string> messages;
        for (const std::string& line : logged)
            messages.push_back(line.substr(line.rfind(' ') + 1, 1));
        EXPECT_EQ(messages, c.expected) << logged.size() << " lines";
    }
}

// A newline inside the message becomes "; " so the entry stays one line ending in a single
// newline. The name given with name_this_thread follows the level tag.
TEST_F(LogTest, ALineNamesItsLevelAndItsThreadAndStaysOneLine) {
    std::thread([] {
        platform::name_this_thread("display");
        log_message(LogLevel::error, "frame lost\nretrying");
    }).join();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "[error] display: frame lost; retrying\n");
}

TEST_F(LogTest, WithoutALevelNothingIsWritten) {
    set_log_level(std::nullopt);
    log_message(LogLevel::error, "not shown");
    // The streamed front() is evaluated only when the check fails, and the check fails only when
    // logged has a line, so front() is never called on an empty vector.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

// Null, empty and "0" give no level, and a level name picks that level. Other text, such as "1" or
// "yes", means debug.
TEST_F(LogTest, VerboseNamesALevelOrMeansDebug) {
    const struct {
        const char* verbose;
        std::optional<LogLevel> level;
    } cases[] = {
        {nullptr, std::nullopt},        {"", std::nullopt},         {"0", std::nullopt},
        {"1", LogLevel::debug},         {"yes", LogLevel::debug},   {"info", LogLevel::info},
        {"warning", LogLevel::warning}, {"error", LogLevel::error}, {"debug", LogLevel::debug},
    };
    for (const auto& c : cases)
        EXPECT_EQ(log_level_from_verbose(c.verbose), c.level)
            << (c.verbose ? c.verbose : "(unset)");
}

TEST_F(LogTest, AnInternalFaultIsLoggedBeforeItsBoxShows) {
    // The box function is put back before any ASSERT, because a failing ASSERT returns from the
    // test and would leave the hook installed.
    const platform::MessageBoxFunction previous =
        platform::set_message_box_function(note_when_the_box_shows);
    lines_logged_when_the_box_showed = 0;
    alert_text("Software frame buffer: Failed to find available frame");
    platform::set_message_box_function(previous);
    ASSERT_EQ(logged.size(), 1u);
    // One line already logged when the box showed means alert_text logged the fault before showing
    // its box.
    EXPECT_EQ(lines_logged_when_the_box_showed, 1u);
    EXPECT_NE(logged[0].find("[error] "), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("internal fault: Software frame buffer: Failed to find available "
                             "frame"),
              std::string::npos)
        << logged[0];
}

} // namespace

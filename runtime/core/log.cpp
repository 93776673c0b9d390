// The log's level filter, its line format and the sink the lines go to.
#include "runtime/core/log.h"

#include "platform/standard_streams.h"
#include "platform/thread_name.h"

#include <array>
#include <atomic>
#include <string>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, LogLevel>, 4> level_names{{
    {"error", LogLevel::error},
    {"warning", LogLevel::warning},
    {"info", LogLevel::info},
    {"debug", LogLevel::debug},
}};

std::string_view name_of(LogLevel level) {
    for (const auto& [name, named] : level_names)
        if (named == level) return name;
    return "?";
}

// One write per line, so that lines from different threads do not mix. A line the stream
// refuses (its reader gone) is dropped: the log has nowhere else to go.
void write_to_standard_error(std::string_view line) {
    platform::write_to_standard_error(line);
}

// How many levels are shown, from the most serious: 0 is quiet. Set at start-up, read by any
// thread that logs.
std::atomic<int> shown_levels{0};

int levels_up_to(LogLevel level) {
    return static_cast<int>(level) + 1;
}
std::atomic<LogSink> sink{write_to_standard_error};

} // namespace

std::optional<LogLevel> log_level_named(std::string_view name) {
    for (const auto& [level_name, level] : level_names)
        if (level_name == name) return level;
    return std::nullopt;
}

std::optional<LogLevel> log_level_from_verbose(const char* verbose) {
    if (verbose == nullptr || verbose[0] == '\0' || std::string_view(verbose) == "0")
        return std::nullopt;
    return log_level_named(verbose).value_or(LogLevel::debug);
}

void set_log_level(std::optional<LogLevel> level) {
    shown_levels.store(level ? levels_up_to(*level) : 0);
}

void log_message(LogLevel level, std::string_view message) {
    if (levels_up_to(level) > shown_levels.load()) return;
    std::string line = "[";
    line += name_of(level);
    line += "] ";
    line += platform::this_thread_name();
    line += ": ";
    for (const char character : message) {
        if (character == '\n')
            line += "; "; // a box's text has lines of its own; the log keeps one line
        else
            line += character;
    }
    line += '\n';
    sink.load()(line);
}

LogSink set_log_sink(LogSink replacement) {
    return sink.exchange(replacement);
}

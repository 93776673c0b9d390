// The runtime's log: one line per fault or event on standard error, filtered by level.
#pragma once

#include <optional>
#include <string_view>

// From the most to the least serious; a level shows its own lines and those above it.
enum class LogLevel { error, warning, info, debug };

// "error", "warning", "info" or "debug"; nothing for any other text.
std::optional<LogLevel> log_level_named(std::string_view name);

// The level the VERBOSE environment variable asks for: a level's name, or "debug" for any
// other value but "" and "0"; nothing when it asks for none.
std::optional<LogLevel> log_level_from_verbose(const char* verbose);

// Lines of this level and the more serious ones are written; none when no level is given,
// which is how the log starts.
void set_log_level(std::optional<LogLevel> level);

// Writes "[LEVEL] THREAD: MESSAGE" as one line when the level shows; any thread.
void log_message(LogLevel level, std::string_view message);

// Where the lines go: standard error unless replaced. Tests use it; returns the one replaced.
using LogSink = void (*)(std::string_view line);
LogSink set_log_sink(LogSink sink);

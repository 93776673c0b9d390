// The desktop options taken off the command line before the runtime starts.
#include "runtime/core/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name, version and usage text here are what the help, version and error outputs below are
// built from.
const ProgramDescription program{.name = "calc", .version = "2.3.4", .usage = "Usage: calc\n"};

struct Parsed {
    ProgramOptions options;
    std::vector<std::string> module_arguments; // what is left after argv[0]
};

// Puts a fixed argv[0] in front and builds a null-terminated argv over the strings' own buffers.
// The remaining arguments are copied into strings here, before the vector those buffers belong to
// goes away.
Parsed parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/calc");
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    Parsed parsed{take_program_options(static_cast<int>(arguments.size()), argv.data(), program),
                  {}};
    // When exit_status is set (help, version or a bad option), the remaining arguments are not
    // checked.
    if (!parsed.options.exit_status) {
        const std::vector<char*>& left = parsed.options.arguments;
        EXPECT_STREQ(left.front(), "/usr/bin/calc");
        EXPECT_EQ(left.back(), nullptr);
        // Skips argv[0] and the trailing null, e.g. {"/usr/bin/calc", "a", null} leaves {"a"}.
        for (size_t index = 1; index + 1 < left.size(); ++index)
            parsed.module_arguments.emplace_back(left[index]);
    }
    return parsed;
}

// --scale takes its number either as the next argument or after "=", and the last one given wins
// (1 then 3 gives 3). Absent, it leaves 0. "-" is an ordinary argument, and after the first "--"
// everything, including a second "--", goes to the module.
TEST(ProgramOptions, OptionsAreTakenOutAndTheRestGoesToTheModule) {
    const struct {
        std::vector<std::string> arguments;
        int32_t scale;
        std::vector<std::string> module_arguments;
    } cases[] = {
        {{}, 0, {}},
        {{"a", "b c"}, 0, {"a", "b c"}},
        {{"--scale", "2"}, 2, {}},
        {{"a", "--scale=8", "b"}, 8, {"a", "b"}},
        {{"--scale", "1", "--scale", "3"}, 3, {}},
        {{"-", "x"}, 0, {"-", "x"}},
        {{"--", "--help", "-x", "--scale", "2"}, 0, {"--help", "-x", "--scale", "2"}},
        {{"--scale=4", "--", "--"}, 4, {"--"}},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.arguments);
        // Only the argument count labels a failing case, which is enough to tell these cases
        // apart.
        SCOPED_TRACE(c.arguments.size());
        EXPECT_FALSE(parsed.options.exit_status.has_value());
        EXPECT_EQ(parsed.options.window_scale, c.scale);
        EXPECT_EQ(parsed.module_arguments, c.module_arguments);
    }
}

// Whichever of help and version comes first is printed and ends parsing with status 0. An earlier
// valid --scale makes no difference, and nothing is written to error.
TEST(ProgramOptions, HelpAndVersionPrintAndEndWithStatus0) {
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{"--help"}, "Usage: calc\n"},
        {{"-h"}, "Usage: calc\n"},
        {{"a", "--version", "--help"}, "calc 2.3.4\n"},
        {{"--scale", "2", "--help"}, "Usage: calc\n"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.options.exit_status, 0);
        EXPECT_EQ(parsed.options.output, c.output);
        EXPECT_EQ(parsed.options.error, "");
    }
}

// Each bad option gives bad_option_status and one error line naming the program, and nothing on
// output. --scale must be a whole number from 1 to 8, so "", "0", "9" and "2x" are all refused.
// "--scales" is not read as a prefix of --scale.
TEST(ProgramOptions, BadOptionsGiveOneLineAndStatus2) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "calc: unknown option '--frobnicate' (see calc --help)\n"},
        {{"x", "-v"}, "calc: unknown option '-v' (see calc --help)\n"},
        {{"--scale"}, "calc: --scale needs a number (see calc --help)\n"},
        {{"--scale", "0"},
         "calc: --scale takes a whole number from 1 to 8, not '0' (see calc --help)\n"},
        {{"--scale=9"},
         "calc: --scale takes a whole number from 1 to 8, not '9' (see calc --help)\n"},
        {{"--scale", "2x"},
         "calc: --scale takes a whole number from 1 to 8, not '2x' (see calc --help)\n"},
        {{"--scale="},
         "calc: --scale takes a whole number from 1 to 8, not '' (see calc --help)\n"},
        {{"--scales", "2"}, "calc: unknown option '--scales' (see calc --help)\n"},
        // The first problem is the one told, even before a --help further on.
        {{"--bad", "--help"}, "calc: unknown option '--bad' (see calc --help)\n"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.options.exit_status, bad_option_status) << c.error;
        EXPECT_EQ(parsed.options.error, c.error);
        EXPECT_EQ(parsed.options.output, "");
    }
}

// Only the lower-case names are accepted, so "INFO" is refused, and the last --log-level given
// wins. A missing value and an unknown name get different messages.
TEST(ProgramOptions, LogLevelIsTakenByNameAndABadOneIsRefused) {
    const struct {
        std::vector<std::string> arguments;
        std::optional<LogLevel> level;
        std::string error;
    } cases[] = {
        {{}, std::nullopt, ""},
        {{"--log-level", "info"}, LogLevel::info, ""},
        {{"a", "--log-level=debug"}, LogLevel::debug, ""},
        {{"--log-level", "error", "--log-level", "warning"}, LogLevel::warning, ""},
        {{"--log-level"}, std::nullopt, "calc: --log-level needs a level (see calc --help)\n"},
        {{"--log-level", "loud"},
         std::nullopt,
         "calc: --log-level takes error, warning, info or debug, not 'loud' (see calc --help)\n"},
        {{"--log-level=INFO"},
         std::nullopt,
         "calc: --log-level takes error, warning, info or debug, not 'INFO' (see calc --help)\n"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.arguments);
        EXPECT_EQ(parsed.options.error, c.error);
        // The level is checked only for cases without an error, because a refused option leaves
        // nothing meaningful to compare.
        if (c.error.empty()) {
            EXPECT_EQ(parsed.options.log_level, c.level) << c.arguments.size();
        }
    }
}

} // namespace

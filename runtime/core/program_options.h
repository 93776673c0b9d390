// The options a program takes before its runtime starts: --help, --version, --scale and
// --log-level and --terminal.
#pragma once

#include "runtime/core/log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What --help and --version print, given by the program.
struct ProgramDescription {
    const char* name;    // the executable's name, as in "pourcentage 2.0"
    const char* version; // from the build's project version
    const char* usage;   // the whole --help text
};

struct ProgramOptions {
    // Set when the program ends at once with this status, after printing the texts below.
    std::optional<int> exit_status;
    std::string output;                // for standard output (--help, --version)
    std::string error;                 // one line for standard error (a bad option)
    int32_t window_scale = 0;          // 0: none asked, the screen decides
    std::optional<LogLevel> log_level; // none asked: the VERBOSE variable decides
    bool terminal = false;             // the terminal is the screen and keyboard, not a window
    // argv[0] and the arguments left for the module, then a null pointer, as argv is.
    std::vector<char*> arguments;
};

inline constexpr int32_t largest_window_scale = 8;
inline constexpr int bad_option_status = 2;

// Takes the options out of the command line. They may come anywhere before a "--", which is
// taken out too and ends them; every other argument that starts with "-" (save "-" itself)
// is an unknown option. What is left is what the module sees as its command line.
ProgramOptions take_program_options(int argc, char** argv, const ProgramDescription& program);

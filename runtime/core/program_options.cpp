// Reading --help, --version, --scale and --terminal off the command line.
#include "runtime/core/program_options.h"

#include <charconv>
#include <string_view>

namespace {

ProgramOptions ends_with_error(ProgramOptions options, const ProgramDescription& program,
                               const std::string& problem) {
    options.exit_status = bad_option_status;
    options.error =
        std::string(program.name) + ": " + problem + " (see " + program.name + " --help)\n";
    return options;
}

std::optional<int32_t> parse_scale(std::string_view text) {
    int32_t scale = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (scale < 1 || scale > largest_window_scale) return std::nullopt;
    return scale;
}

} // namespace

ProgramOptions take_program_options(int argc, char** argv, const ProgramDescription& program) {
    ProgramOptions options;
    options.arguments.push_back(argc > 0 ? argv[0] : nullptr);
    bool options_ended = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (options_ended || argument == "-" || !argument.starts_with('-')) {
            options.arguments.push_back(argv[index]);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "--help" || argument == "-h") {
            options.exit_status = 0;
            options.output = program.usage;
            return options;
        } else if (argument == "--version") {
            options.exit_status = 0;
            options.output = std::string(program.name) + " " + program.version + "\n";
            return options;
        } else if (argument == "--terminal") {
            options.terminal = true;
        } else if (argument == "--scale" || argument.starts_with("--scale=")) {
            std::string_view value;
            if (argument != "--scale")
                value = argument.substr(std::string_view("--scale=").size());
            else if (index + 1 < argc)
                value = argv[++index];
            else
                return ends_with_error(std::move(options), program, "--scale needs a number");
            const std::optional<int32_t> scale = parse_scale(value);
            if (!scale)
                return ends_with_error(std::move(options), program,
                                       "--scale takes a whole number from 1 to " +
                                           std::to_string(largest_window_scale) + ", not '" +
                                           std::string(value) + "'");
            options.window_scale = *scale;
        } else {
            return ends_with_error(std::move(options), program,
                                   "unknown option '" + std::string(argument) + "'");
        }
    }
    options.arguments.push_back(nullptr);
    return options;
}

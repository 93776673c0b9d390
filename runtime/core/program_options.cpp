// Reading --help, --version, --scale, --log-level and --terminal off the command line.
#include "runtime/core/program_options.h"

#include <charconv>
#include <string_view>

namespace {

// Returns the options with bad_option_status and one error line, such as "prog: unknown option
// '-x' (see prog --help)".
ProgramOptions ends_with_error(ProgramOptions options, const ProgramDescription& program,
                               const std::string& problem) {
    options.exit_status = bad_option_status;
    options.error =
        std::string(program.name) + ": " + problem + " (see " + program.name + " --help)\n";
    return options;
}

// "--name" or "--name=VALUE".
bool is_option(std::string_view argument, std::string_view name) {
    // The name must be followed by '=' or the argument's end, so "--scaled" is not "--scale" and
    // ends as an unknown option.
    return argument.starts_with(name) &&
           (argument.size() == name.size() || argument[name.size()] == '=');
}

// The value of an option given as "--name=VALUE" or as "--name VALUE" (then index moves past
// it); nothing when "--name" is the last argument.
std::optional<std::string_view> option_value(std::string_view argument, std::string_view name,
                                             int& index, int argc, char** argv) {
    // is_option has already matched, so a longer argument has '=' right after the name:
    // "--scale=3" gives "3", and "--scale=" gives an empty value.
    if (argument.size() > name.size()) return argument.substr(name.size() + 1);
    // The next argument is taken whatever it looks like: "--scale --help" makes "--help" the
    // value, which parse_scale refuses.
    if (index + 1 < argc) return argv[++index];
    return std::nullopt;
}

std::optional<int32_t> parse_scale(std::string_view text) {
    int32_t scale = 0;
    // from_chars accepts no '+' sign or spaces and fails on overflow. The end check refuses
    // trailing text such as "3x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (scale < 1 || scale > largest_window_scale) return std::nullopt;
    return scale;
}

} // namespace

ProgramOptions take_program_options(int argc, char** argv, const ProgramDescription& program) {
    ProgramOptions options;
    // argv[0] stays first so the module's command line starts as argv does. A process given no
    // arguments at all gets a null first entry.
    options.arguments.push_back(argc > 0 ? argv[0] : nullptr);
    bool options_ended = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        // A lone "-" and anything after "--" count as arguments, not options, and keep their
        // order.
        if (options_ended || argument == "-" || !argument.starts_with('-')) {
            options.arguments.push_back(argv[index]);
        } else if (argument == "--") {
            // The "--" itself is not passed on.
            options_ended = true;
        } else if (argument == "--help" || argument == "-h") {
            // --help and --version end the scan at once, so later arguments, even bad options, are
            // never looked at.
            options.exit_status = 0;
            options.output = program.usage;
            return options;
        } else if (argument == "--version") {
            options.exit_status = 0;
            options.output = std::string(program.name) + " " + program.version + "\n";
            return options;
        } else if (argument == "--terminal") {
            options.terminal = true;
        } else if (is_option(argument, "--scale")) {
            const auto value = option_value(argument, "--scale", index, argc, argv);
            if (!value)
                return ends_with_error(std::move(options), program, "--scale needs a number");
            const std::optional<int32_t> scale = parse_scale(*value);
            if (!scale)
                return ends_with_error(std::move(options), program,
                                       "--scale takes a whole number from 1 to " +
                                           std::to_string(largest_window_scale) + ", not '" +
                                           std::string(*value) + "'");
            options.window_scale = *scale;
        } else if (is_option(argument, "--log-level")) {
            const auto value = option_value(argument, "--log-level", index, argc, argv);
            if (!value)
                return ends_with_error(std::move(options), program, "--log-level needs a level");
            // Names must match exactly, so "Debug" is refused.
            options.log_level = log_level_named(*value);
            if (!options.log_level)
                return ends_with_error(std::move(options), program,
                                       "--log-level takes error, warning, info or debug, not '" +
                                           std::string(*value) + "'");
        } else {
            return ends_with_error(std::move(options), program,
                                   "unknown option '" + std::string(argument) + "'");
        }
    }
    // Closes the list with a null pointer, as argv is closed.
    options.arguments.push_back(nullptr);
    return options;
}

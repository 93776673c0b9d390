// Building and keeping the command-line text.
#include "runtime/core/command_line.h"

#include "runtime/core/process_arguments.h"
#include "runtime/values/string_ops.h"

namespace {
// Null until record_command_line runs, and command_line_text hands out that null before then.
StringDesc* recorded_command_line = nullptr;
} // namespace

std::string join_command_line(int argc, char** argv) {
    std::string text;
    for (int argument = 1; argument < argc; ++argument) {
        // A space goes only between arguments, so {"prog", "a", "b"} gives "a b" with no leading
        // or trailing space.
        if (argument > 1) text += ' ';
        text += argv[argument];
    }
    return text;
}

void record_command_line(int argc, char** argv) {
    set_process_arguments(argc, argv);
    recorded_command_line = string_permanent_copy(join_command_line(argc, argv));
}

StringDesc* command_line_text() {
    return recorded_command_line;
}

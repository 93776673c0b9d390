// The process's arguments as it received them.
#include "runtime/core/process_arguments.h"

namespace {
// Set once by main before any other thread starts.
struct ProcessArguments {
    int count = 0;
    char** vector = nullptr;
};
ProcessArguments arguments;
} // namespace

void set_process_arguments(int count, char** vector) {
    arguments.count = count;
    arguments.vector = vector;
}

int process_argument_count() {
    return arguments.count;
}
char** process_argument_vector() {
    return arguments.vector;
}

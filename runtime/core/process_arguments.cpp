// The process's arguments as it received them.
#include "runtime/core/process_arguments.h"

namespace {
int argument_count = 0;
char** argument_vector = nullptr;
} // namespace

void set_process_arguments(int count, char** vector) {
    argument_count = count;
    argument_vector = vector;
}

int process_argument_count() {
    return argument_count;
}
char** process_argument_vector() {
    return argument_vector;
}

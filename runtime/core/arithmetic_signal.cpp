// Arithmetic faults end the program with the "Division by zero" box.
#include "runtime/core/arithmetic_signal.h"

#include "runtime/core/errors.h"

#include <csignal>

void on_arithmetic_signal(int) {
    raise_error(error_number::division_by_zero);
}

void install_arithmetic_signal_handler() {
    std::signal(SIGFPE, on_arithmetic_signal);
}

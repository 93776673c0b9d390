// The handler for arithmetic faults (SIGFPE, which integer division by zero raises).
#pragma once

// Reports "Division by zero" as a fatal error: a box, then exit status 0.
void on_arithmetic_signal(int signal_number);

// Installs on_arithmetic_signal for SIGFPE; the module does it when its body starts.
void install_arithmetic_signal_handler();

// The process entry: prepares the runtime in a fixed order, then starts its threads.
#pragma once

#include "runtime/core/program_options.h"

// Runs the start-up sequence on the first thread, starts the module thread (running
// module_body), the timer thread and the display thread, and then keeps the first thread until
// the process ends. A module body that returns ends the program as its end statement would:
// exit_now is set and the module thread parks.
int process_main(int argc, char** argv, void (*module_body)());

// A program's entry with the desktop options: --help, --version and a bad option end it at once
// with what they print, needing no display; --scale is kept for the window; --terminal runs
// the program in the terminal instead (status 2 when standard input or output is not one).
// The options are taken out of the command line before process_main sees it.
int program_main(int argc, char** argv, const ProgramDescription& program, void (*module_body)());

// A program that carries the debugger (a layer above the runtime) names here, before it calls
// process_main or program_main, what starts the debugger client. Start-up calls it once the
// runtime's tables exist and the command line is recorded, before the time base is set.
void set_debugger_starter(void (*start_debugger)());

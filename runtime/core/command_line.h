// The command-line text: the program's arguments joined with single spaces.
#pragma once

#include "runtime/values/string_desc.h"

#include <string>

// Arguments 1 to argc − 1 joined with one space between neighbours; empty when there are none.
// No quoting is added or removed.
std::string join_command_line(int argc, char** argv);

// Keeps the argument count and vector and builds the command-line text from them.
void record_command_line(int argc, char** argv);

// The text recorded at start-up: a permanent string.
StringDesc* command_line_text();

// The calculator module: banner, two questions, the increased amount, then the key loop.
#pragma once

#include "runtime/core/statement_frame.h"

#include <span>

// The module body the runtime runs on its module thread. Ends the process through the
// program's end statements; never returns.
void calculator_main();

// The module's statements in source order, each with its line and text; the debugger tools'
// listing is written from them.
std::span<const Statement> calculator_statements();

// The calculator module: banner, two questions, the increased amount, then the key loop.
#pragma once

// The module body the runtime runs on its module thread. Ends the process through the
// program's end statements; never returns.
void calculator_main();

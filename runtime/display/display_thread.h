// The display thread: paces the passes that draw frames and ends the process at shutdown.
#pragma once

#include <atomic>
#include <cstdint>

// 1 while a shell command runs (written by the command runner, 0 when the command ends). The
// display thread answers 1 with one last frame and turns it into -1; from then on it only
// sleeps 64 ms per pass until the word is 0 again.
inline std::atomic<int32_t> display_suspend{0};

// The emulated vertical retrace: both set after the 15 ms sleep of every pass; in_retrace is
// cleared at the end of the pass, retrace_latched by the port-read emulation once it has
// reported the retrace bit (it reports it while either word is set).
inline std::atomic<int32_t> retrace_latched{0};
inline std::atomic<int32_t> in_retrace{0};

// The display thread's body. Never returns: it leaves its loop on a close request the program
// does not block or once the module has ended, and then runs the shutdown handshake.
[[noreturn]] void display_thread();

// The shutdown handshake that ends the process once the other threads have stopped.
#pragma once

// Run by the display thread. Sets stop_requested and event_pending, waits in 16 ms steps until
// the module thread has parked and the timer thread has ended (thread_exit_bits == 3), closes
// every TCP handle but the debugger's connection, then ends the process with exit_code.
[[noreturn]] void run_shutdown();

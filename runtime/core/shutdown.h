// The shutdown handshake that ends the process once the other threads have stopped.
#pragma once

// Run by the display thread. Sets stop_requested and event_pending, waits in 16 ms steps until
// the module thread has parked and the timer thread has ended (thread_exit_bits == 3), closes
// the program's special handles (through the closer below), then ends the process with exit_code.
[[noreturn]] void run_shutdown();

// The layer that owns the rows of runtime_tables.special_handles (the TCP layer, above the runtime)
// installs here what closes them at shutdown; it installs it on the module thread, before the
// module thread parks. Without one, the process has no special handles to close.
void set_special_handle_closer(void (*close_special_handles)());
// Closes the program's special handles now, through the installed closer. Run by the module
// thread at the end statement and by the display thread at shutdown, never both at once:
// the shutdown waits for the module thread to park first.
void close_special_handles();

// The display thread: paces the passes that draw frames and ends the process at shutdown.
#pragma once

// The display thread's body. Never returns: it leaves its loop on a close request the program
// does not block or once the module has ended, and then runs the shutdown handshake.
[[noreturn]] void display_thread();

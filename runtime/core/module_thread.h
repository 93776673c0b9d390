// Parking the module thread: the only way the module thread stops for good.
#pragma once

// Marks the module thread parked, then sleeps in 16 ms steps until the process exit ends it.
// Called only on the module thread.
[[noreturn]] void park_module_thread();

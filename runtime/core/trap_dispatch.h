// Trap events (controller buttons, keys, timers) handed to the module's handlers.
#pragma once

#include <cstdint>

// Maps a handler id to a subroutine of the module. A module that defines trap handlers
// installs its dispatch here; this calculator defines none.
using TrapHandlerDispatch = void (*)(int32_t handler_id, int64_t handler_argument);
void set_trap_handler_dispatch(TrapHandlerDispatch dispatch);

// Runs the pending trap events of the controller, key and timer tables, in that order.
void dispatch_traps();

// Set while a module error handler runs; traps are not dispatched meanwhile.
void set_in_error_handler(bool running);

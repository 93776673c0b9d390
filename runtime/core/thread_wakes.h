// The wake-ups that end the runtime threads' waits, each with its writers and its reader.
// They are made once and never destroyed: a thread may still be giving a wake-up while another
// ends the process, and the exit must not tear the wake down under it.
#pragma once

#include "runtime/core/wake_signal.h"

// Reader: the module thread, in its key waits (the line editor, a program polling for keys,
// the parking loop). Writers: the window thread (a key entered a key store), the timer thread
// (a timer fell due), the debugger's and the window's threads (a close or break request) and
// whichever thread begins shutdown (stop requested).
inline WakeSignal& module_wake = *new WakeSignal;

// Reader: the display thread, between its passes. Writers: the module thread (a page changed,
// one more frame asked for, the frame builder asked to pause, a shell command's start or end),
// the window thread (a close request), and the threads that stop for shutdown (module parked,
// timer ended).
inline WakeSignal& display_wake = *new WakeSignal;

// Reader: the timer thread, which otherwise sleeps until the next timer is due. Writers: the
// module thread (a timer dispatched or changed, the timer pause asked for or ended) and
// whichever thread begins shutdown.
inline WakeSignal& timer_wake = *new WakeSignal;

// The module thread's wait for something to happen: a key, a timer, a stop or close request.
#pragma once

#include <chrono>

// Module thread: shows the display thread what the pages hold now, then sleeps until a key
// arrives, a timer falls due, a stop or close is requested, or the timeout passes.
void wait_for_module_event(std::chrono::steady_clock::duration timeout);

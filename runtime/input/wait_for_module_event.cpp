// The module thread's wait on its wake-up, after handing its page writes to the display.
#include "runtime/input/wait_for_module_event.h"

#include "runtime/core/thread_wakes.h"
#include "runtime/screen/shared_cells.h"

void wait_for_module_event(std::chrono::steady_clock::duration timeout) {
    announce_page_writes();
    module_wake.wait_for(timeout);
}

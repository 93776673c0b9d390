// The emulated retrace: running in the last millisecond of each frame period, latched until
// reported.
#include "runtime/display/emulated_retrace.h"

bool EmulatedRetrace::status_bit_at(int64_t elapsed_ms) {
    const int64_t retrace_start_in_period = frame_period_ms - retrace_ms;
    // The last retrace that has begun by now; -1 before the first.
    const int64_t last_begun = elapsed_ms < retrace_start_in_period
                                   ? -1
                                   : (elapsed_ms - retrace_start_in_period) / frame_period_ms;
    const bool running = elapsed_ms % frame_period_ms >= retrace_start_in_period;
    const bool latched = last_begun > last_reported_;
    if (!running && !latched) return false;
    last_reported_ = last_begun;
    return true;
}

// The emulated vertical retrace of the VGA status port, read off the elapsed-time clock.
#pragma once

#include <cstdint>

// One retrace per 16 ms frame period, during its last millisecond. Nothing runs to raise it:
// a read of the status port works out from the clock whether one is running or has come and
// gone since the bit was last reported. The status-port emulation owns one, on the module
// thread that reads the port, so it needs no atomics.
class EmulatedRetrace {
  public:
    static constexpr int64_t frame_period_ms = 16;
    static constexpr int64_t retrace_ms = 1;

    // The retrace bit of a status-port read at elapsed_ms: set while a retrace runs, and once
    // for a retrace that began since the bit was last reported (the latch), so a program that
    // polls more slowly than a retrace lasts still sees one every frame period.
    bool status_bit_at(int64_t elapsed_ms);

  private:
    // The number of the last retrace reported; retrace n begins at n periods plus 15 ms.
    int64_t last_reported_ = -1;
};

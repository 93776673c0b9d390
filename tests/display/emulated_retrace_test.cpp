// The emulated retrace: seen while it runs, and once after it ended for a reader that missed it.
#include "runtime/display/emulated_retrace.h"

#include <gtest/gtest.h>

namespace {

TEST(EmulatedRetrace, ReportsEachRetraceWhileItRunsAndOnceAfterItWasMissed) {
    // Each row is one read of the status port, in order, on one emulated retrace.
    const struct {
        int64_t elapsed_ms;
        bool bit;
        const char* why;
    } reads[] = {
        {0, false, "no retrace has begun"},
        {14, false, "the first frame period is not over"},
        {15, true, "the first retrace runs"},
        {15, true, "still running: reported on every read"},
        {16, false, "over, and already reported"},
        {31, true, "the second retrace runs"},
        {40, false, "the second retrace was reported"},
        {60, true, "the third retrace came and went unread: latched"},
        {61, false, "the latch was reported"},
        {200, true, "several retraces came and went: one report"},
        {201, false, "nothing new since"},
        {207, true, "the retrace of the thirteenth period runs"},
    };
    EmulatedRetrace retrace;
    for (const auto& read : reads)
        EXPECT_EQ(retrace.status_bit_at(read.elapsed_ms), read.bit)
            << read.elapsed_ms << " ms: " << read.why;
}

TEST(EmulatedRetrace, AReaderWaitingForTheBitSeesItWithinAFramePeriod) {
    // A program that waits for the retrace reads the port until the bit is set; from any
    // moment it is set within one frame period.
    for (int64_t start = 0; start < 3 * EmulatedRetrace::frame_period_ms; ++start) {
        EmulatedRetrace retrace;
        retrace.status_bit_at(start); // whatever a first read reports
        int64_t now = start + 1;
        while (!retrace.status_bit_at(now) && now <= start + 2 * EmulatedRetrace::frame_period_ms)
            ++now;
        EXPECT_LE(now - start, EmulatedRetrace::frame_period_ms) << "from " << start;
    }
}

} // namespace

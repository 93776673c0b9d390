// The BIOS tick bytes at 0x46C-0x46E: the tick count of the time of day, low byte first.
#include "runtime/core/bios_timer_tick.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/time_base.h"

#include <gtest/gtest.h>

namespace {

TEST(BiosTimerTick, TheThreeBytesHoldTheTickCountLowByteFirst) {
    // 23:59:59.999 is tick 1,572,479 = 0x17FE7F; 1 h is tick 65,520 = 0x00FFF0.
    const struct {
        uint32_t ms_of_day;
        uint8_t low, middle, high;
    } cases[] = {
        {0, 0, 0, 0},
        {1000, 18, 0, 0},
        {3600000, 0xF0, 0xFF, 0x00},
        {ms_per_day - 1, 0x7F, 0xFE, 0x17},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bios_timer_tick_byte(0x46C, c.ms_of_day), c.low) << c.ms_of_day;
        EXPECT_EQ(bios_timer_tick_byte(0x46D, c.ms_of_day), c.middle) << c.ms_of_day;
        EXPECT_EQ(bios_timer_tick_byte(0x46E, c.ms_of_day), c.high) << c.ms_of_day;
    }
}

TEST(BiosTimerTick, NeighbouringBytesAreNotTickBytes) {
    EXPECT_EQ(bios_timer_tick_byte(0x46B, 3600000), std::nullopt);
    EXPECT_EQ(bios_timer_tick_byte(0x46F, 3600000), std::nullopt);
}

TEST(BiosTimerTick, AReadOfMemoryGivesTheTickNowAndOtherBytesAsStored) {
    // Whatever memory holds there, a read gives the count of the moment it is made, whose high
    // byte never exceeds 0x17.
    conventional_memory[0x46E] = 0xAA;
    EXPECT_LE(read_conventional_memory_byte(0x46E), 0x17);
    conventional_memory[0x46F] = 0x5C;
    EXPECT_EQ(read_conventional_memory_byte(0x46F), 0x5C);
}

} // namespace

// The BIOS timer tick bytes, computed from the time of day when they are read.
#include "runtime/core/bios_timer_tick.h"

#include "runtime/core/conventional_memory.h"
#include "runtime/core/time_base.h"

#include <atomic>

std::optional<uint8_t> bios_timer_tick_byte(std::size_t offset, uint32_t ms_of_day) {
    if (offset < bios_timer_tick_offset || offset >= bios_timer_tick_offset + 3)
        return std::nullopt;
    const uint32_t ticks = bios_ticks_of_ms_of_day(ms_of_day);
    return static_cast<uint8_t>(ticks >> (8 * (offset - bios_timer_tick_offset)));
}

uint8_t read_conventional_memory_byte(std::size_t offset) {
    if (const std::optional<uint8_t> tick_byte = bios_timer_tick_byte(offset, ms_of_day()))
        return *tick_byte;
    // Other threads write some bytes (the keyboard flags, the key buffer) while programs read.
    return std::atomic_ref<uint8_t>(conventional_memory[offset]).load(std::memory_order_relaxed);
}

// The BIOS timer tick count in conventional memory, made at the moment a program reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The BIOS keeps its tick count in three bytes here, low byte first.
inline constexpr std::size_t bios_timer_tick_offset = 0x46C;

// The tick count byte at offset for a time of day, or nothing when offset is not one of the
// three tick bytes.
std::optional<uint8_t> bios_timer_tick_byte(std::size_t offset, uint32_t ms_of_day);

// A byte of conventional memory as a program reads it now. No thread wakes 18.2 times a second
// to keep the tick count current, so its bytes come from the clock at the read; every other
// byte comes from memory. Any thread.
uint8_t read_conventional_memory_byte(std::size_t offset);

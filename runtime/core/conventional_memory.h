// The emulated PC's conventional memory: one zero-filled block shared by several units.
#pragma once

#include <cstddef>
#include <cstdint>

// Who lives where (offsets into the block):
//   0x41A-0x43D  BIOS keyboard buffer head, tail and 15-key ring; 0x417, 0x418, 0x496 status
//   0x46C        timer tick (three bytes)
//   1280 ...     the DataSegment of conventional strings
//   0xB8000 ...  text screen pages
inline constexpr std::size_t conventional_memory_size = 1114099;

alignas(16) inline uint8_t conventional_memory[conventional_memory_size];

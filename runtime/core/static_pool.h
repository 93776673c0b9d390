// StaticPool: the bump allocator the module takes its variables and their descriptors from.
#pragma once

#include <cstddef>
#include <cstdint>

// [base, end) is the current block and fill the next free byte in it. A request that does not
// fit starts a new block of n + 2 × size bytes; the old block is neither freed nor copied, so
// every pointer handed out stays valid until the process ends. Used by the module thread only.
struct StaticPool {
    uint8_t* base = nullptr;
    uint8_t* fill = nullptr;
    uint8_t* end = nullptr;
    std::size_t size = 0; // bytes of the current block
};

inline constexpr std::size_t static_pool_first_block_bytes = 1048576;

inline StaticPool static_pool;

// Gives static_pool a fresh first block of the given size (error 504 when it cannot).
void static_pool_create(std::size_t first_block_bytes);

// n bytes rounded up to a multiple of 8 from static_pool. Blocks start zero-filled; bytes given
// back by static_release_to are handed out again as they were left. Raises error 504 (fatal)
// when a new block is needed and cannot be had.
void* static_alloc(std::size_t n);

// Gives back everything allocated after p: fill becomes p when base <= p <= end, else base.
void static_release_to(const void* p);

// The static pool's pointer bump and block growth.
#include "runtime/core/static_pool.h"

#include "runtime/core/errors.h"

#include <cstdlib>

namespace {

constexpr std::size_t alignment_bytes = 8;
// No object may be larger; asking the allocator for more only fails later or louder.
constexpr std::size_t max_block_bytes = PTRDIFF_MAX;

// The new block, or nullptr after raising error 504.
uint8_t* new_block(std::size_t bytes) {
    auto* block = bytes <= max_block_bytes ? static_cast<uint8_t*>(std::calloc(bytes, 1)) : nullptr;
    if (block == nullptr) raise_error(error_number::static_pool_exhausted);
    return block;
}

std::uintptr_t address_of(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

void static_pool_create(std::size_t first_block_bytes) {
    uint8_t* block = new_block(first_block_bytes);
    if (block == nullptr) return;
    static_pool = {block, block, block + first_block_bytes, first_block_bytes};
}

void* static_alloc(std::size_t n) {
    StaticPool& pool = static_pool;
    // Sizes near the top of the address space would wrap in the rounding or the growth below.
    if (n > max_block_bytes - (alignment_bytes - 1)) {
        raise_error(error_number::static_pool_exhausted);
        return nullptr;
    }
    n = (n + alignment_bytes - 1) & ~(alignment_bytes - 1);
    // Strictly below end: a request that would fill the block exactly starts a new one.
    if (n < static_cast<std::size_t>(pool.end - pool.fill)) {
        uint8_t* start = pool.fill;
        pool.fill += n;
        return start;
    }
    if (pool.size > (max_block_bytes - n) / 2) {
        raise_error(error_number::static_pool_exhausted);
        return nullptr;
    }
    const std::size_t size = n + 2 * pool.size;
    uint8_t* block = new_block(size);
    if (block == nullptr) return nullptr;
    pool = {block, block + n, block + size, size};
    return block;
}

void static_release_to(const void* p) {
    StaticPool& pool = static_pool;
    const bool inside =
        address_of(pool.base) <= address_of(p) && address_of(p) <= address_of(pool.end);
    pool.fill = inside ? static_cast<uint8_t*>(const_cast<void*>(p)) : pool.base;
}

// The descriptor pool: blocks of zeroed descriptors and a free stack of released ones.
#include "runtime/core/errors.h"
#include "runtime/values/detail/string_storage.h"
#include "runtime/values/string_memory.h"

#include <cstdlib>
#include <cstring>

namespace {

// Descriptors are handed out from blocks of 65,536; a used-up block is kept for ever and a new
// zero-filled one chained in front of it. Released descriptors go on the free stack, which is
// taken from first.
constexpr uint32_t descriptors_per_block = 65536;
constexpr uint32_t initial_free_stack_capacity = 65536;

struct DescriptorBlock {
    DescriptorBlock* previous;
    StringDesc descriptors[descriptors_per_block];
};

// Module thread only, like every string operation.
struct DescriptorPool {
    DescriptorBlock* current_block = nullptr;
    uint32_t block_used = descriptors_per_block; // the first take allocates the first block

    StringDesc** free_stack = nullptr;
    uint32_t free_stack_size = 0;
    uint32_t free_stack_capacity = 0;

    StringBlockReallocate block_reallocate = std::realloc;
};
DescriptorPool pool;

void allocate_descriptor_block() {
    auto* block = static_cast<DescriptorBlock*>(
        string_storage::reallocate_block(nullptr, sizeof(DescriptorBlock)));
    if (!block) string_storage::raise_out_of_memory(string_storage::error_free_stack);
    std::memset(static_cast<void*>(block), 0, sizeof(DescriptorBlock));
    block->previous = pool.current_block;
    pool.current_block = block;
    pool.block_used = 0;
}

void grow_free_stack(uint32_t capacity) {
    auto* grown = static_cast<StringDesc**>(
        string_storage::reallocate_block(pool.free_stack, sizeof(StringDesc*) * capacity));
    if (!grown) string_storage::raise_out_of_memory(string_storage::error_free_stack);
    pool.free_stack = grown;
    pool.free_stack_capacity = capacity;
}

} // namespace

StringBlockReallocate set_string_block_reallocate(StringBlockReallocate function) {
    const StringBlockReallocate previous = pool.block_reallocate;
    pool.block_reallocate = function;
    return previous;
}

namespace string_storage {

void* reallocate_block(void* block, std::size_t bytes) {
    return pool.block_reallocate(block, bytes);
}

void raise_out_of_memory(int32_t number) {
    raise_error(number);
    std::abort();
}

StringDesc* take_descriptor() {
    if (pool.free_stack_size > 0) {
        StringDesc* s = pool.free_stack[--pool.free_stack_size];
        *s = StringDesc{};
        return s;
    }
    if (pool.block_used == descriptors_per_block) allocate_descriptor_block();
    return &pool.current_block->descriptors[pool.block_used++];
}

void release_descriptor(StringDesc* s) {
    if (pool.free_stack_size == pool.free_stack_capacity)
        grow_free_stack(pool.free_stack_capacity * 2);
    pool.free_stack[pool.free_stack_size++] = s;
}

void allocate_descriptor_pool() {
    allocate_descriptor_block();
    grow_free_stack(initial_free_stack_capacity);
}

} // namespace string_storage

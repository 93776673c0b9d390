// Where the string unit gets its long-lived blocks, with a seam that tests use to make growth fail.
#pragma once

#include <cstddef>

// Grows (or, from null, allocates) a block like std::realloc; null means the memory is not
// there. The descriptor blocks, the free stack, the three lists and the heap's data block all
// come from it and are never given back.
using StringBlockReallocate = void* (*)(void* block, std::size_t bytes);

// Replaces the function; returns the one it replaced.
StringBlockReallocate set_string_block_reallocate(StringBlockReallocate function);

// The return-point stack: 16,384 entries at first, doubled whenever an append fills it.
#include "runtime/core/return_stack.h"

#include "runtime/core/errors.h"

#include <cstdlib>

namespace {

constexpr int32_t initial_capacity = 16384;

// return_count entries of return_stack are in use; the array always has return_capacity
// entries. Only the module thread touches it.
struct ReturnStack {
    uint32_t* entries = static_cast<uint32_t*>(std::calloc(initial_capacity, sizeof(uint32_t)));
    uint32_t count = 0;
    int32_t capacity = initial_capacity;
};

ReturnStack stack;

} // namespace

void return_push(uint32_t id) {
    stack.entries[stack.count++] = id;
    if (stack.count == static_cast<uint32_t>(stack.capacity)) grow_return_stack();
}

std::optional<uint32_t> return_pop() {
    if (stack.count == 0) return std::nullopt;
    return stack.entries[--stack.count];
}

void grow_return_stack() {
    // A capacity that no longer doubles within int32 counts as a stack that cannot grow.
    if (stack.capacity < 0 || stack.capacity > INT32_MAX / 2)
        raise_error(error_number::out_of_stack_space);
    const int32_t doubled = stack.capacity * 2;
    void* grown = std::realloc(stack.entries, static_cast<size_t>(doubled) * sizeof(uint32_t));
    if (grown == nullptr) raise_error(error_number::out_of_stack_space);
    stack.entries = static_cast<uint32_t*>(grown);
    stack.capacity = doubled;
}

uint32_t return_count() {
    return stack.count;
}
int32_t return_capacity() {
    return stack.capacity;
}

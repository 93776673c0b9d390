// The return-point stack of the module's subroutine calls.
#pragma once

#include <cstdint>
#include <optional>

// Appends a return-point id; the stack doubles when the append fills it (fatal error 256 when
// it cannot).
void return_push(uint32_t id);

// The last return-point id, or nothing when the stack is empty.
std::optional<uint32_t> return_pop();

void grow_return_stack();

uint32_t return_count();
int32_t return_capacity();

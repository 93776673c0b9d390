// The line editor behind input statements: echoes keys on the write page, refuses keys that
// would make the line invalid for its target variables, and stores the values as they are typed.
#pragma once

#include <array>
#include <cstdint>

// A target's descriptor: its size in bits and what kind of variable it is.
namespace input_type {
inline constexpr uint32_t size_bits_mask = 0x1FF; // 8-64 for integers; 32, 64, 256 for floats
inline constexpr uint32_t whole_line = 0x200;     // with `string` on target 1: the whole line
inline constexpr uint32_t untouched = 0x1000000;  // neither cleared nor assigned
inline constexpr uint32_t unsigned_integer = 0x10000000;
inline constexpr uint32_t floating_point = 0x20000000;
inline constexpr uint32_t string = 0x40000000;
inline constexpr uint32_t single_precision = floating_point | 32;
} // namespace input_type

// The targets of the next line_input call, indexed from 1 to the target count. A target is the
// address of the variable: a StringDesc for strings, the number's own bytes otherwise.
inline constexpr int32_t input_targets_max = 64;
// Filled by the module thread before each call; read by line_input on the same thread.
struct InputTargets {
    std::array<uint32_t, input_targets_max + 1> types{};
    std::array<void*, input_targets_max + 1> addresses{};
};
inline InputTargets input_targets;

// Reads one line into targets 1 to target_count and, with newline 1, moves to the next line
// after Enter. Returns at once without its closing steps when the runtime is asked to stop;
// the caller then parks the module thread. Module thread only.
void line_input(int32_t target_count, int32_t newline);

// A field that may be a prefixed literal (&H, &O, &B in either case).
struct PrefixedLiteral {
    int32_t kind = 0; // 0 none or invalid, 1 hexadecimal (also "" and "&"), 2 octal, 3 binary
    uint64_t value = 0;
};
PrefixedLiteral parse_prefixed_literal(const uint8_t* field, int32_t length);

// The target variables of line input: which descriptors are storable, clearing them before
// input, and routing a field to the check of its target's kind.
#include "runtime/input/detail/line_input_parts.h"
#include "runtime/input/line_input.h"
#include "runtime/values/string_ops.h"

#include <cstring>

namespace {

constexpr uint32_t extended_bits = 256;

uint32_t size_bits(uint32_t type) {
    return type & input_type::size_bits_mask;
}

bool is_string(uint32_t type) {
    return (type & input_type::string) != 0;
}

bool is_float(uint32_t type) {
    return (type & input_type::floating_point) != 0;
}

} // namespace

namespace line_input_parts {

bool accept_string_field(std::span<const uint8_t> field, StringDesc* target) {
    if (!target) return true;
    if (target->fixed && field.size() > static_cast<std::size_t>(target->length)) return false;
    string_assign(target, string_view_len(reinterpret_cast<const char*>(field.data()),
                                          static_cast<uint32_t>(field.size())));
    return true;
}

bool accept_field(std::span<uint8_t> field, uint32_t type, void* target) {
    if (type & input_type::untouched) target = nullptr;
    if (is_string(type)) return accept_string_field(field, static_cast<StringDesc*>(target));
    if (is_float(type)) return accept_float_field(field, type, target);
    return accept_integer_field(field, type, target);
}

bool is_known_target_type(uint32_t type) {
    if (is_string(type)) return true;
    const uint32_t bits = size_bits(type);
    if (is_float(type)) return bits == 32 || bits == 64 || bits == extended_bits;
    return bits == 8 || bits == 16 || bits == 32 || bits == 64;
}

void clear_target(uint32_t type, void* target) {
    if (type & input_type::untouched) return;
    if (is_string(type)) {
        // A fixed-length string keeps its length and is padded with spaces.
        string_assign(static_cast<StringDesc*>(target), empty_string());
        return;
    }
    std::memset(target, 0, size_bits(type) / 8);
}

} // namespace line_input_parts

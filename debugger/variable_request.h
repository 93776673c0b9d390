// VariableRequest: the debugger's description of one variable to read, write or watch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value of a variable command, fields read front to back (int32 = 4 bytes, int16 = 2,
// little-endian):
//
//   tag int32 | is_array 1 byte | declared_at_line int32 | table_index int32 |
//   index_bytes int32 | indexes (index_bytes bytes, one int32 per dimension) |
//   element_size int32 | [compound int32: set and watch only] | member_code int32 |
//   member_offset int32 | storage int32 | reply_tag int32 |
//   scope (int16 n + n bytes) | type_name (int16 n + n bytes) | tail (int16 n + n bytes)
//
// The first 33 + index_bytes bytes of a set-style request (fields up to member_offset) are
// the key of a watch entry. The tail is the new value of a set, the condition of a watch;
// get requests end after the type name.
struct VariableRequest {
    int32_t tag = 0;
    uint8_t is_array = 0;
    int32_t declared_at_line = 0;
    int32_t table_index = 0;
    std::string indexes;
    int32_t element_size = 0;
    int32_t compound = 0;
    int32_t member_code = 0;
    int32_t member_offset = 0;
    int32_t storage = 0;
    int32_t reply_tag = 0;
    std::string scope;
    std::string type_name;
    std::string tail;
    std::size_t key_bytes = 0;

    int32_t dimension_count() const { return static_cast<int32_t>(indexes.size() / 4); }
    int32_t index(int32_t dimension) const; // dimension from 1
};

enum class RequestForm { get, set_or_watch };

// The request, or nothing when the value ends before its last field or a length field is
// negative: such a request is ignored like any request whose variable cannot be reached.
std::optional<VariableRequest> decode_variable_request(std::string_view value, RequestForm form);

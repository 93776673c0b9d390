// Splitting the typed line into one field per target at commas outside double quotes.
#include "runtime/input/detail/line_input_parts.h"

namespace line_input_parts {

std::optional<LastField> split_last_field(std::string_view line, int32_t target_count,
                                          bool whole_line) {
    if (whole_line) return LastField{1, 0, line.size()};

    // A field is at its start, unquoted, inside quotes, or closed by its second quote.
    enum class FieldState { start, plain, quoted, closed };
    FieldState state = FieldState::start;
    LastField field;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (state == FieldState::quoted) {
            if (c == '"')
                state = FieldState::closed;
            else
                ++field.length;
            continue;
        }
        if (c == ',') {
            if (field.target == target_count) return std::nullopt;
            field = LastField{field.target + 1, at + 1, 0};
            state = FieldState::start;
            continue;
        }
        if (state == FieldState::closed) return std::nullopt;
        if (state == FieldState::start && c == '"') {
            state = FieldState::quoted;
            field.offset = at + 1;
            continue;
        }
        state = FieldState::plain;
        ++field.length;
    }
    return field;
}

} // namespace line_input_parts

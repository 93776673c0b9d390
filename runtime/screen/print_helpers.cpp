// The helpers of output statements: fit check, print zones, TAB and SPC strings.
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/text_output.h"

#include <cstring>

namespace {

constexpr int32_t zone_columns = 14;
constexpr int32_t carriage_return = 13;

bool in_16_bit_range(int32_t value) {
    return value >= -32768 && value <= 32767;
}

// The column the next character goes to: a parked cursor owes a newline, so it is at column 1.
int32_t next_column(const ImageRecord& page) {
    return page.pending_newline ? 1 : page.cursor_col;
}

// A temporary of `spaces` spaces, preceded by a carriage return when `new_line_first`.
StringDesc* spaces_string(bool new_line_first, int32_t spaces) {
    const int32_t length = spaces + (new_line_first ? 1 : 0);
    StringDesc* result = string_new(static_cast<uint32_t>(length), true);
    if (new_line_first) result->text[0] = carriage_return;
    std::memset(result->text + (new_line_first ? 1 : 0), ' ', static_cast<size_t>(spaces));
    return result;
}

StringDesc* empty_temporary() {
    return string_new(0, true);
}

// The checks both builders share; false after raising an error (or with one pending).
bool builder_may_run(int32_t argument) {
    if (runtime_control.pending_error.load() != 0) return false;
    if (in_16_bit_range(argument)) return true;
    raise_error(error_number::overflow);
    return false;
}

} // namespace

void print_fit_check(const StringDesc* text) {
    const ImageRecord& page = write_page();
    if (page.pending_newline || page.cursor_col == 1) return;
    const bool fits =
        page.text ? page.cursor_col + text->length - 1 <= page.width
                  : (page.cursor_col - 1 + text->length) * font_cell_width(page.font) <= page.width;
    if (!fits) print_newline();
}

void print_next_zone() {
    ImageRecord& page = write_page();
    if (page.pending_newline) {
        print_newline();
        store_shared<uint8_t>(page.pending_newline, 0);
        return;
    }
    const int32_t columns = text_columns(page);
    for (;;) {
        print_string(space_string(), false);
        const int32_t column = page.cursor_col;
        const bool at_zone_start = (column - 1) % zone_columns == 0 && column < columns - 12;
        if (column == 1 || at_zone_start || column >= columns ||
            runtime_control.pending_error.load() != 0)
            return;
    }
}

StringDesc* tab_string(int32_t column) {
    if (!builder_may_run(column)) return empty_temporary();
    const ImageRecord& page = write_page();
    const int32_t columns = text_columns(page);
    if (column > columns) column %= columns;
    if (column <= 0) column = 1;
    const int32_t from = next_column(page);
    return column < from ? spaces_string(true, column - 1) : spaces_string(false, column - from);
}

StringDesc* spc_string(int32_t count) {
    if (!builder_may_run(count)) return empty_temporary();
    const ImageRecord& page = write_page();
    const int32_t columns = text_columns(page);
    const int32_t room = columns - next_column(page) + 1;
    count = count < 0 ? 0 : count % columns;
    return count > room ? spaces_string(true, count - room) : spaces_string(false, count);
}

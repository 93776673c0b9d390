// print_string: characters, control characters, wrapping and parking on the last column.
#include "runtime/core/control.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_control.h"
#include "runtime/screen/text_output.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr auto bell_pause = std::chrono::milliseconds(250);
constexpr int32_t tab_stop_columns = 8;

bool control_chars_off = false;

enum class Control : uint8_t { none, bell, tab, newline, home, clear, right, left, up, down };

constexpr std::array<Control, 256> control_table = [] {
    std::array<Control, 256> table{};
    table[7] = Control::bell;
    table[9] = Control::tab;
    table[10] = table[13] = Control::newline;
    table[11] = Control::home;
    table[12] = Control::clear;
    table[28] = Control::right;
    table[29] = Control::left;
    table[30] = Control::up;
    table[31] = Control::down;
    return table;
}();

Control control_of(uint8_t code) {
    return control_chars_off ? Control::none : control_table[code];
}

// The cursor moved one column on: past the right edge it parks on the last column with a
// newline owed (when `may_park`), or wraps. Returns whether it wrapped.
bool settle_past_right_edge(ImageRecord& page, bool may_park) {
    const int32_t columns = text_columns(page);
    const bool past_edge = page.text ? page.cursor_col > page.width
                                     : (page.cursor_col - 1) * font_cell_width(page.font) >
                                           page.width - font_cell_width(page.font);
    if (!past_edge) return false;
    if (may_park) {
        store_shared(page.cursor_col, static_cast<int16_t>(columns));
        store_shared<uint8_t>(page.pending_newline, 1);
        return false;
    }
    print_newline();
    return true;
}

// Whether any of the 8 bytes at `bytes` is below 32: every control character is, so a word
// without one is all ordinary characters.
bool has_byte_below_32(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t high_bits = 0x8080808080808080;
    return ((word - ones * 32) & ~word & high_bits) != 0;
}

// Writes the run of ordinary characters at `text` that fits on the cursor's row of a text
// page, without moving the cursor; returns how many it wrote.
int32_t put_text_run(ImageRecord& page, const uint8_t* text, int32_t length) {
    const int32_t limit = std::min(length, page.width - page.cursor_col + 1);
    int32_t count = limit;
    if (!control_chars_off) {
        count = 0;
        while (count + 8 <= limit && !has_byte_below_32(text + count))
            count += 8;
        while (count < limit && control_table[text[count]] == Control::none)
            ++count;
    }
    // Cells are built in a local chunk by a plain loop the compiler vectorises, then stored
    // into the shared page a word at a time.
    const auto attribute = static_cast<uint16_t>(text_attribute(page.fg_color, page.bg_color) << 8);
    uint8_t* cells = text_cell_at(page, page.cursor_row, page.cursor_col);
    std::array<uint16_t, 128> chunk;
    for (int32_t done = 0; done < count;) {
        const int32_t chunk_count = std::min<int32_t>(count - done, chunk.size());
        for (int32_t at = 0; at < chunk_count; ++at)
            chunk[at] = static_cast<uint16_t>(text[done + at] | attribute);
        copy_shared_bytes_into(cells + 2 * done, reinterpret_cast<const uint8_t*>(chunk.data()),
                               static_cast<size_t>(chunk_count) * 2);
        done += chunk_count;
    }
    return count;
}

void cursor_right(ImageRecord& page) {
    const int32_t columns = text_columns(page);
    if (page.cursor_row >= page.view_bottom && page.cursor_col >= columns) return;
    if (page.cursor_col + 1 > columns) {
        store_shared<int16_t>(page.cursor_col, 1);
        store_shared(page.cursor_row, static_cast<int16_t>(page.cursor_row + 1));
    } else {
        store_shared(page.cursor_col, static_cast<int16_t>(page.cursor_col + 1));
    }
}

void cursor_left(ImageRecord& page) {
    if (page.cursor_col == 1 &&
        (page.cursor_row == page.view_top || page.cursor_row > page.view_bottom))
        return;
    if (page.cursor_col - 1 < 1) {
        store_shared(page.cursor_col, static_cast<int16_t>(text_columns(page)));
        store_shared(page.cursor_row, static_cast<int16_t>(page.cursor_row - 1));
    } else {
        store_shared(page.cursor_col, static_cast<int16_t>(page.cursor_col - 1));
    }
}

// Spaces until one lands in a column that is a multiple of 8. Returns whether the last wrapped.
bool print_tab(ImageRecord& page, bool may_park) {
    bool wrapped;
    int32_t column;
    do {
        column = page.cursor_col;
        print_put_char(blank_character);
        store_shared(page.cursor_col, static_cast<int16_t>(page.cursor_col + 1));
        wrapped = settle_past_right_edge(page, may_park && column % tab_stop_columns == 0);
    } while (column % tab_stop_columns != 0);
    return wrapped;
}

// Performs a control character; returns whether it ended with a wrap.
bool perform_control(Control control, ImageRecord& page, bool may_park) {
    switch (control) {
    case Control::bell:
        std::this_thread::sleep_for(bell_pause);
        break;
    case Control::tab:
        return print_tab(page, may_park);
    case Control::newline:
        print_newline();
        break;
    case Control::home:
        store_shared<int16_t>(page.cursor_col, 1);
        store_shared(page.cursor_row, page.view_top);
        break;
    case Control::clear:
        screen_clear(0, 0, 0);
        break;
    case Control::right:
        cursor_right(page);
        break;
    case Control::left:
        cursor_left(page);
        break;
    case Control::up:
        if (page.view_top < page.cursor_row && page.cursor_row <= page.view_bottom)
            store_shared(page.cursor_row, static_cast<int16_t>(page.cursor_row - 1));
        break;
    case Control::down:
        if (page.view_top <= page.cursor_row && page.cursor_row < page.view_bottom)
            store_shared(page.cursor_row, static_cast<int16_t>(page.cursor_row + 1));
        break;
    case Control::none:
        break;
    }
    return false;
}

} // namespace

void print_string(const StringDesc* text, bool newline) {
    if (runtime_control.pending_error.load() != 0) return;
    ImageRecord& page = write_page();
    // A line end owed by a parked cursor is paid by the next non-empty text, absorbed by a line
    // end of nothing, and kept through an empty print without one.
    if (page.pending_newline && (text->length > 0 || newline)) {
        store_shared<uint8_t>(page.pending_newline, 0);
        if (text->length > 0) print_newline();
    }
    const uint8_t* bytes = text->text;
    const int32_t length = text->length;
    bool just_wrapped = false;
    for (int32_t at = 0; at < length;) {
        const bool last_byte = at == length - 1;
        if (const Control control = control_of(bytes[at]); control != Control::none) {
            just_wrapped = perform_control(control, page, !newline && last_byte);
            ++at;
            continue;
        }
        if (page.text) {
            // A run of ordinary characters fills the row in one pass; only its last one can
            // reach the edge.
            const int32_t written = put_text_run(page, bytes + at, length - at);
            at += written;
            store_shared(page.cursor_col, static_cast<int16_t>(page.cursor_col + written));
        } else {
            print_put_char(bytes[at]);
            store_shared(page.cursor_col, static_cast<int16_t>(page.cursor_col + 1));
            ++at;
        }
        just_wrapped = settle_past_right_edge(page, !newline && at == length);
    }
    if (newline && !just_wrapped) print_newline();
}

void control_chars_set(int32_t mode) {
    control_chars_off = mode == 2;
}

int32_t control_chars_get() {
    return control_chars_off ? -1 : 0;
}

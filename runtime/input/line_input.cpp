// The line editor's cycle: check the line, wait for a key, act on it, until Enter.
#include "runtime/input/line_input.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/input/detail/line_input_parts.h"
#include "runtime/input/key_codes.h"
#include "runtime/input/key_reading.h"
#include "runtime/input/wait_for_module_event.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/shared_cells.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_desc.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using line_input_parts::accept_field;
using line_input_parts::clear_target;
using line_input_parts::echo_bytes;
using line_input_parts::is_known_target_type;
using line_input_parts::LastField;
using line_input_parts::LinePages;
using line_input_parts::PixelInputCursor;
using line_input_parts::rebuild_line;
using line_input_parts::release_line_pages;
using line_input_parts::split_last_field;
using line_input_parts::take_line_pages;

// The editor sleeps until a key arrives or a stop is requested; it looks again at least this
// often, and whenever the pixel-page input cursor is due to blink.
constexpr int64_t longest_key_wait_ms = 100;
constexpr int64_t cursor_blink_ms = 512;
constexpr int64_t frame_poll_ms = 1;
constexpr std::size_t tab_stop = 8;

constexpr uint8_t key_bell = 7;

bool stop_requested() {
    return runtime_control.stop_requested.load() != 0;
}

// Line feed, home, form feed and the four cursor keys would move the cursor away from the line.
bool is_ignored_key(uint8_t key) {
    return key == 10 || key == 11 || key == 12 || (key >= 28 && key <= 31);
}

bool targets_are_storable(int32_t target_count) {
    if (target_count < 1 || target_count > input_targets_max) return false;
    for (int32_t target = 1; target <= target_count; ++target) {
        const uint32_t type = input_targets.types[target];
        if (!is_known_target_type(type)) return false;
        if (!(type & input_type::untouched) && !input_targets.addresses[target]) return false;
    }
    return true;
}

bool is_whole_line_mode() {
    constexpr uint32_t whole_line_string = input_type::string | input_type::whole_line;
    return (input_targets.types[1] & whole_line_string) == whole_line_string;
}

struct LineEditor {
    int32_t target_count = 1;
    bool whole_line = false;
    std::string text;
    std::size_t accepted_length = 0; // of the text as last accepted
    std::size_t pending_spaces = 0;  // queued by Tab, taken as keys
    LinePages pages;
    PixelInputCursor cursor;
};

// Checks the field being typed and stores it into its target.
bool accept_line(LineEditor& editor) {
    const std::optional<LastField> field =
        split_last_field(editor.text, editor.target_count, editor.whole_line);
    if (!field) return false;
    const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(editor.text.data()) + field->offset,
                                   field->length);
    return accept_field(bytes, input_targets.types[field->target],
                        input_targets.addresses[field->target]);
}

void remove_last_character(LineEditor& editor) {
    editor.text.pop_back();
    rebuild_line(editor.pages, editor.text);
}

// A refused key is taken back off the line; the shortened line is checked (and stored) again.
// The empty line is always valid, so this ends.
void settle_line(LineEditor& editor) {
    while (!accept_line(editor) && !editor.text.empty())
        remove_last_character(editor);
    editor.accepted_length = editor.text.size();
}

// Sleeps until a key arrives, a stop is requested or the input cursor's blink turns.
void wait_for_line_key_event() {
    const int64_t now_ms = platform::elapsed_ms();
    const int64_t to_blink_ms = cursor_blink_ms - now_ms % cursor_blink_ms;
    wait_for_module_event(std::chrono::milliseconds(std::min(to_blink_ms, longest_key_wait_ms)));
}

// The next one-byte key, or nothing when the runtime is stopping. Extended keys are skipped.
std::optional<uint8_t> wait_for_line_key(LineEditor& editor, uint32_t temp_base) {
    for (;;) {
        ImageRecord& page = write_page();
        editor.cursor.update(page, platform::elapsed_ms());
        std::optional<uint8_t> key;
        if (editor.pending_spaces > 0) {
            --editor.pending_spaces;
            key = ' ';
        } else {
            if (const StringDesc* typed = read_key_string(); typed->length == 1)
                key = typed->text[0];
            temp_cleanup(temp_base);
            if (!key && !stop_requested()) wait_for_line_key_event();
        }
        if (stop_requested()) return std::nullopt;
        if (key) {
            editor.cursor.remove(page);
            return key;
        }
    }
}

void act_on_key(LineEditor& editor, uint8_t key) {
    if (is_ignored_key(key)) return;
    switch (key) {
    case key_bell:
        echo_bytes(std::string_view("\a", 1));
        return;
    case key_code::tab:
        editor.pending_spaces = tab_stop - editor.accepted_length % tab_stop;
        return;
    case key_code::backspace:
        if (!editor.text.empty()) remove_last_character(editor);
        return;
    default:
        editor.text.push_back(static_cast<char>(key));
        echo_bytes(std::string_view(&editor.text.back(), 1));
        return;
    }
}

// Input forced auto display on; a program that had it off still gets the finished line shown
// by one more frame. Without a display thread (or once it is shutting down) nobody would
// answer, so the wait stops there.
void show_one_more_frame() {
    runtime_control.auto_display.store(AutoDisplay::one_more_frame);
    display_wake.notify();
    while (runtime_control.auto_display.load() == AutoDisplay::one_more_frame &&
           runtime_control.display_thread_started.load() != 0 && !stop_requested())
        platform::sleep_ms(frame_poll_ms);
}

} // namespace

void line_input(int32_t target_count, int32_t newline) {
    if (runtime_control.pending_error.load() != 0) return;
    if (!targets_are_storable(target_count)) {
        raise_error(error_number::illegal_function_call);
        return;
    }
    const uint32_t temp_base = temp_list_fill();
    const AutoDisplay saved_auto_display = runtime_control.auto_display.exchange(AutoDisplay::on);
    const int32_t saved_read_page = get_read_page();
    set_read_page(get_write_page());

    LineEditor editor;
    editor.target_count = target_count;
    editor.whole_line = is_whole_line_mode();
    const std::optional<LinePages> pages = take_line_pages();
    if (!pages) {
        runtime_control.auto_display.store(saved_auto_display);
        set_read_page(saved_read_page);
        return;
    }
    editor.pages = *pages;
    const uint8_t saved_cursor_visible = write_page().cursor_visible;
    store_shared<uint8_t>(write_page().cursor_visible, 1);
    for (int32_t target = 1; target <= target_count; ++target)
        clear_target(input_targets.types[target], input_targets.addresses[target]);

    for (;;) {
        settle_line(editor);
        const std::optional<uint8_t> key = wait_for_line_key(editor, temp_base);
        if (!key) return; // the caller parks the module thread
        if (*key == key_code::enter) break;
        act_on_key(editor, *key);
    }

    if (newline == 1) print_string(empty_string(), true);
    store_shared(write_page().cursor_visible, saved_cursor_visible);
    release_line_pages(editor.pages);
    if (saved_auto_display != AutoDisplay::on) show_one_more_frame();
    set_read_page(saved_read_page);
    temp_cleanup(temp_base);
}

// The module's end statement ("Press any key to continue") and its immediate exit.
#include "runtime/core/program_end.h"

#include "platform/clock.h"
#include "runtime/core/control.h"
#include "runtime/core/module_thread.h"
#include "runtime/core/shutdown.h"
#include "runtime/input/key_reading.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/screen_control.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_desc.h"

namespace {

constexpr int64_t key_wait_poll_ms = 100;
constexpr char press_any_key_text[] = "Press any key to continue";

// The display thread sees exit_now within one pass and runs the shutdown handshake, which
// waits for this thread to park.
[[noreturn]] void hand_over_to_shutdown() {
    runtime_control.exit_now.store(1);
    park_module_thread();
}

bool key_was_read() {
    return take_key_text().length != 0;
}

// Type-ahead must not answer the message: only a key pressed after it is shown counts.
void drain_type_ahead() {
    while (key_was_read())
        platform::sleep_ms(0);
}

void show_press_any_key() {
    set_write_page(get_display_page());
    const int32_t last_row = text_rows(write_page());
    text_view_set(last_row, last_row, true);
    // Inside the one-row region the line end scrolls the row blank, cursor at its start.
    print_string(empty_string(), true);
    const uint32_t temp_base = temp_list_fill();
    print_string(string_view(press_any_key_text), false);
    temp_cleanup(temp_base);
}

} // namespace

void end_program() {
    // The program's connections end before the message, so a peer sees the program end while
    // the screen still waits for a key. This build opens no files or other devices.
    close_special_handles();
    runtime_control.exit_blocking.store(0);
    if (runtime_control.window_hidden.load() == 0) {
        show_press_any_key();
        drain_type_ahead();
        runtime_control.auto_display.store(AutoDisplay::on);
        do {
            platform::sleep_ms(key_wait_poll_ms);
            if (runtime_control.stop_requested.load() != 0) park_module_thread();
        } while (!key_was_read());
    }
    hand_over_to_shutdown();
}

void exit_program(VariableTable global_var_table, VariableTable local_var_table) {
    debug_cells.line = debug_event::program_ending;
    debugger_hook(global_var_table, local_var_table);
    hand_over_to_shutdown();
}

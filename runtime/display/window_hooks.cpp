// Key messages into the keyboard device's buttons, raw motion into the mouse queue, dropped
// files to the program.
#include "runtime/display/window_hooks.h"

#include "platform/dropped_files.h"
#include "platform/x11_window_keys.h"
#include "runtime/core/device_state.h"
#include "runtime/core/dropped_files.h"
#include "runtime/display/window_mouse.h"

namespace {

// Rows are scanned from 1 through devices.count, and the first row of keyboard kind is returned;
// nullptr when the table holds no keyboard.
DeviceRecord* keyboard_device() {
    for (int32_t row = 1; row <= devices.count; ++row)
        if (devices.rows[row].kind == device_kind_keyboard) return &devices.rows[row];
    return nullptr;
}

} // namespace

void window_key_hook(bool down, int32_t scan_code) {
    DeviceRecord* keyboard = keyboard_device();
    // With no keyboard device every key is dropped, as is any scan code outside 0 to buttons - 1:
    // scan code 300 on a 256-button keyboard changes nothing.
    if (keyboard == nullptr || scan_code < 0 || scan_code >= keyboard->buttons) return;
    set_device_button(*keyboard, scan_code, down);
}

void deliver_raw_input() {
    // Drains the queue until it is empty; key events go to window_key_hook, and every other kind
    // is taken as relative pointer motion.
    while (const std::optional<platform::RawInputEvent> event = platform::take_raw_input_event()) {
        if (event->kind == platform::RawInputEvent::Kind::key)
            window_key_hook(event->down, event->scan_code);
        else
            mouse_relative_motion(event->dx, event->dy);
    }
}

void window_drop_hook(std::vector<std::string> paths) {
    remember_dropped_files(std::move(paths));
}

void deliver_dropped_files() {
    // Each pending drop is handed over in the order it was received, until none is left.
    while (std::optional<std::vector<std::string>> paths = platform::take_dropped_files())
        window_drop_hook(std::move(*paths));
}

// Filling the device table at start-up.
#include "runtime/core/device_table.h"

namespace {

constexpr int32_t first_history_states = 2;

void set_up_device(int32_t row, int32_t kind, const char* capabilities, int32_t buttons,
                   int32_t axes, int32_t wheels, const char* name) {
    DeviceRecord& device = devices.rows[static_cast<std::size_t>(row)];
    device.in_use = 1;
    device.kind = kind;
    device.capabilities = capabilities;
    device.buttons = buttons;
    device.axes = axes;
    device.wheels = wheels;
    device.name = name;
    device.state_bytes = device_state_bytes(buttons, axes, wheels);
    device.history_states = first_history_states;
    // make_unique of an array value-initialises it, so both states start as all zeros: every axis
    // at 0 and every button up.
    device.history = std::make_unique<uint8_t[]>(static_cast<std::size_t>(device.state_bytes) *
                                                 first_history_states);
}

} // namespace

int32_t device_state_bytes(int32_t buttons, int32_t axes, int32_t wheels) {
    // Data bytes plus the 8-byte serial, rounded up to a multiple of 8: the mouse's 3 + 8 + 12 =
    // 23, plus 15, is 38, and 38 / 8 * 8 = 32; the keyboard's 512 gives 520.
    return (buttons + axes * 4 + wheels * 4 + 15) / 8 * 8;
}

void fill_device_table() {
    set_up_device(1, device_kind_keyboard, "[KEYBOARD][BUTTON]", 512, 0, 0, "Keyboard");
    set_up_device(2, device_kind_mouse, "[MOUSE][BUTTON][AXIS][WHEEL]", 3, 2, 3, "Mouse");
    // Matches the rule that the rows in use are rows 1 to count.
    devices.count = 2;
}

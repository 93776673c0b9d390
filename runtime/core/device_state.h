// The current input state of a device in the device table: its axes and its buttons.
#pragma once

#include "runtime/core/device_table.h"

#include <cstdint>

// One input state is laid out as the axes (4-byte floats, -1 to 1), then the wheels (4 bytes
// each), then one byte per button (1 down, 0 up), then padding, and its last 8 bytes are the
// serial number. The current state is the last one of the history. The window thread writes
// it and the device services read it, so every field is read and written atomically.

float device_axis(const DeviceRecord& device, int32_t axis);
void set_device_axis(DeviceRecord& device, int32_t axis, float value);

bool device_button_down(const DeviceRecord& device, int32_t button);
void set_device_button(DeviceRecord& device, int32_t button, bool down);

// The input device table: the keyboard and the mouse with their histories of input states.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// One input device. An input state is buttons × 1 + axes × 4 + wheels × 4 + 15 bytes rounded
// down to a multiple of 8, its last 8 bytes a serial number. The history holds history_states
// such states; set-up gives it 2 zeroed ones, and input later appends states, doubling the
// history up to 1,024 states and then dropping the oldest.
struct DeviceRecord {
    int32_t in_use = 0;
    int32_t kind = 0; // 2 keyboard, 3 mouse
    std::string capabilities;
    int32_t buttons = 0;
    int32_t axes = 0;
    int32_t wheels = 0;
    std::string name;
    int32_t state_bytes = 0;
    int32_t history_states = 0;
    std::unique_ptr<uint8_t[]> history;
};

inline constexpr int32_t device_kind_keyboard = 2;
inline constexpr int32_t device_kind_mouse = 3;

// Rows 1 to 1,000 are usable; row 0 is never a device.
inline constexpr std::size_t device_table_rows = 1001;
// Filled by fill_device_table at start-up, before the window thread starts; the rows in use are
// rows 1 to count.
struct DeviceTable {
    std::array<DeviceRecord, device_table_rows> rows;
    int32_t count = 0;
};
inline DeviceTable devices;

// Bytes of one input state of a device with these counts.
int32_t device_state_bytes(int32_t buttons, int32_t axes, int32_t wheels);

// Fills row 1 with the keyboard and row 2 with the mouse and gives each its history.
void fill_device_table();

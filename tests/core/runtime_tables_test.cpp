// The tables start-up fills: the six row tables with the first mouse queue, and the devices.
#include "runtime/core/device_table.h"
#include "runtime/core/runtime_tables.h"

#include <gtest/gtest.h>

namespace {

// create_runtime_tables builds the six tables. Only the hardware image table has its add and free
// locks, and only the mouse queue table already holds a row: queue 1, which is both the window and
// the default mouse queue.
TEST(RuntimeTables, SixTablesWithOnlyTheHardwareImageListLockedAndAnEmptyFirstMouseQueue) {
    create_runtime_tables();
    HandleTable* const tables[] = {
        runtime_tables.mouse_queues,    runtime_tables.special_handles,
        runtime_tables.streams,         runtime_tables.connections,
        runtime_tables.hardware_images, runtime_tables.hardware_image_commands};
    for (HandleTable* table : tables) {
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->add_lock.has_value(), table == runtime_tables.hardware_images);
        EXPECT_EQ(table->free_lock.has_value(), table == runtime_tables.hardware_images);
        // highest_row counts rows handed out, so it is 1 for the mouse queue table and 0 for every
        // other table.
        EXPECT_EQ(table->highest_row.load(), table == runtime_tables.mouse_queues ? 1 : 0);
    }
    EXPECT_EQ(runtime_tables.window_mouse_queue, 1);
    EXPECT_EQ(runtime_tables.default_mouse_queue, 1);
    const auto* queue = static_cast<const MouseQueue*>(table_get(runtime_tables.mouse_queues, 1));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->capacity, 65535);
    int64_t non_zero_events = 0;
    // Walks event indices 0 through the capacity and counts any event with a non-zero coordinate
    // or button field; a fresh queue must have none.
    for (int64_t event = 0; event <= 65535; ++event) {
        const MouseEvent& e = queue->events[event];
        non_zero_events += e.x != 0 || e.y != 0 || e.buttons != 0 || e.button != 0;
    }
    EXPECT_EQ(non_zero_events, 0);
}

// fill_device_table puts the keyboard in row 1 and the mouse in row 2 and leaves rows 0 and 3
// unused in a 1001-row table. Each device keeps two history states, e.g. 2 x 520 = 1040 zero bytes
// for the keyboard.
TEST(DeviceTable, KeyboardAndMouseFillRowsOneAndTwoWithTwoZeroedStates) {
    fill_device_table();
    EXPECT_EQ(devices.count, 2);
    const struct {
        int32_t kind;
        const char* capabilities;
        int32_t buttons, axes, wheels;
        const char* name;
        int32_t state_bytes;
    } expected[] = {
        {2, "[KEYBOARD][BUTTON]", 512, 0, 0, "Keyboard", 520},
        {3, "[MOUSE][BUTTON][AXIS][WHEEL]", 3, 2, 3, "Mouse", 32},
    };
    for (std::size_t row = 1; row <= 2; ++row) {
        const DeviceRecord& device = devices.rows[row];
        const auto& e = expected[row - 1];
        EXPECT_EQ(device.in_use, 1);
        EXPECT_EQ(device.kind, e.kind);
        EXPECT_EQ(device.capabilities, e.capabilities);
        EXPECT_EQ(device.buttons, e.buttons);
        EXPECT_EQ(device.axes, e.axes);
        EXPECT_EQ(device.wheels, e.wheels);
        EXPECT_EQ(device.name, e.name);
        EXPECT_EQ(device.state_bytes, e.state_bytes);
        ASSERT_EQ(device.history_states, 2);
        // The history must be zero across both states, so the loop runs to 2 * state_bytes.
        for (int32_t byte = 0; byte < 2 * e.state_bytes; ++byte)
            ASSERT_EQ(device.history[static_cast<std::size_t>(byte)], 0) << row << " " << byte;
    }
    EXPECT_EQ(devices.rows[0].in_use, 0);
    EXPECT_EQ(devices.rows[3].in_use, 0);
    EXPECT_EQ(devices.rows.size(), 1001u);
}

} // namespace

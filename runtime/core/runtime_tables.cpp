// Creating the runtime's row tables and its first mouse queue.
#include "runtime/core/runtime_tables.h"

#include "runtime/core/errors.h"

#include <new>

namespace {

// Row sizes of the records the other tables hold, as those records are laid out on x86-64:
//   special handle  kind u8, object pointer                                          16 bytes
//   stream          data ptr, length i64, capacity i64, short_read u8, kind u8, conn ptr 40
//   connection      open u8, kind u8, socket pointer, port i32                          24
//   hardware image  width, height, texture, framebuffer, storage kind, real width and
//                   height, filter, wrap, state: ten i32                                40
//   image command   image, source and destination rectangles, layer: ten i32            40
constexpr uint64_t special_handle_row_bytes = 16;
constexpr uint64_t stream_row_bytes = 40;
constexpr uint64_t connection_row_bytes = 24;
constexpr uint64_t hardware_image_row_bytes = 40;
constexpr uint64_t hardware_image_command_row_bytes = 40;

HandleTable* created(HandleTable* table) {
    if (table == nullptr) raise_error(error_number::out_of_memory_fatal);
    return table;
}

void add_first_mouse_queue() {
    const int64_t row = table_add(runtime_tables.mouse_queues);
    if (row == 0) raise_error(error_number::out_of_memory_fatal);
    auto* events = new (std::nothrow) MouseEvent[first_mouse_queue_capacity + 1]();
    if (events == nullptr) raise_error(error_number::out_of_memory_fatal);
    new (table_get(runtime_tables.mouse_queues, row))
        MouseQueue{first_mouse_queue_capacity, events};
    runtime_tables.window_mouse_queue = row;
    runtime_tables.default_mouse_queue = row;
}

} // namespace

void create_runtime_tables() {
    runtime_tables.mouse_queues = created(table_create(sizeof(MouseQueue)));
    runtime_tables.special_handles = created(table_create(special_handle_row_bytes));
    runtime_tables.streams = created(table_create(stream_row_bytes));
    runtime_tables.connections = created(table_create(connection_row_bytes));
    runtime_tables.hardware_images = created(table_create_locked(hardware_image_row_bytes));
    runtime_tables.hardware_image_commands =
        created(table_create(hardware_image_command_row_bytes));
    add_first_mouse_queue();
}

// Recording hardware-image commands and turning a layer's commands into quads to draw.
#include "runtime/display/hardware_image_commands.h"

#include "runtime/core/errors.h"
#include "runtime/core/runtime_tables.h"
#include "runtime/display/renderer_texture.h"

namespace {

// The frame's group of commands. Window thread only.
HardwareCommandGroup command_group;

// Row 0 never names a command: the list below uses it as its end marker.
HardwareImageCommand* command_at(int64_t row) {
    return static_cast<HardwareImageCommand*>(
        table_get(runtime_tables.hardware_image_commands, row));
}

// Frame pixels to window pixels through the destination rectangle; texture coordinates sample
// texel centres nudged inwards, as for the page frame.
ImagePlacement placement_of(const HardwareImageCommand& command, const HardwareImage& image,
                            const DestinationRect& rect) {
    // Example: left 100, scale_x 2, x 10 gives window x 120.
    const auto window_x = [&](int32_t x) {
        return static_cast<float>(rect.left) + static_cast<float>(x) * rect.scale_x;
    };
    const auto window_y = [&](int32_t y) {
        return static_cast<float>(rect.top) + static_cast<float>(y) * rect.scale_y;
    };
    const auto texture_width = static_cast<float>(image.texture_width);
    const auto texture_height = static_cast<float>(image.texture_height);
    // Example: source_x 0, source_width 16, texture_width 64 gives tex_left 0.01/64 and tex_right
    // 15.99/64, so sampling stays inside texels 0 to 15.
    return {
        .quad =
            {
                .left = window_x(command.dest_x),
                .top = window_y(command.dest_y),
                .right = window_x(command.dest_x + command.dest_width),
                .bottom = window_y(command.dest_y + command.dest_height),
                .tex_left = (static_cast<float>(command.source_x) + 0.01f) / texture_width,
                .tex_top = (static_cast<float>(command.source_y) + 0.01f) / texture_height,
                .tex_right =
                    (static_cast<float>(command.source_x + command.source_width - 1) + 0.99f) /
                    texture_width,
                .tex_bottom =
                    (static_cast<float>(command.source_y + command.source_height - 1) + 0.99f) /
                    texture_height,
            },
        .texture = image.texture,
    };
}

} // namespace

// Frees every row reachable from the current group's first row, then empties the group; a null
// lookup ends the walk early.
void begin_hardware_image_commands() {
    for (int64_t row = command_group.first; row != 0;) {
        const HardwareImageCommand* command = command_at(row);
        if (command == nullptr) break;
        // next is read before the row is freed.
        const int64_t next = command->next;
        table_free(runtime_tables.hardware_image_commands, row);
        row = next;
    }
    command_group = {};
}

// Appends at the tail of a singly linked list held in the table; if no row can be added, the
// command is dropped without notice.
void record_hardware_image_command(const HardwareImageCommand& command) {
    const int64_t row = table_add(runtime_tables.hardware_image_commands);
    if (row == 0) return;
    *command_at(row) = command;
    // The new row ends the chain even if the copied command carried a link.
    command_at(row)->next = 0;
    if (command_group.last != 0) command_at(command_group.last)->next = row;
    if (command_group.first == 0) command_group.first = row;
    command_group.last = row;
}

// Walks the group in recording order, so the returned quads keep the order in which they were
// recorded; commands for other layers or for images that no longer exist are passed over.
std::vector<ImagePlacement> hardware_image_placements(int32_t layer, const DestinationRect& rect) {
    std::vector<ImagePlacement> placements;
    if (command_group.first == 0) return placements;
    if (command_group.last == 0) {
        alert_text("Rendering: Last HGC is NULL!");
        return placements;
    }
    for (int64_t row = command_group.first; row != 0;) {
        const HardwareImageCommand* command = command_at(row);
        if (command == nullptr) {
            alert_text("Renderer: Command does not exist.");
            break;
        }
        const HardwareImage* image = hardware_image(command->image);
        if (command->layer == layer && image != nullptr)
            placements.push_back(placement_of(*command, *image, rect));
        // The walk stops at the group's last row whatever its next field holds.
        row = row == command_group.last ? 0 : command->next;
    }
    return placements;
}

// Together with the setter this lets a caller save a group and put it back later;
// begin_hardware_image_commands frees whatever group is current.
HardwareCommandGroup hardware_command_group() {
    return command_group;
}

void set_hardware_command_group(const HardwareCommandGroup& replacement) {
    command_group = replacement;
}

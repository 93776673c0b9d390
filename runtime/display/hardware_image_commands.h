// The hardware-image command list: placements of hardware images recorded for the frame and
// replayed by the renderer in the passes of the two hardware-image layers.
#pragma once

#include "runtime/display/renderer_batch.h"
#include "runtime/display/renderer_layout.h"

#include <cstdint>
#include <vector>

// One row of runtime_tables.hardware_image_commands (40 bytes, the table's row size): a hardware
// image, the part of it to draw, where in the frame, and the layer it belongs to.
struct HardwareImageCommand {
    int64_t image;                                           // row of the hardware image list
    int16_t source_x, source_y, source_width, source_height; // image pixels
    int16_t dest_x, dest_y, dest_width, dest_height;         // frame pixels
    int32_t layer;                                           // hardware_layer or hardware1_layer
    int64_t next; // the command recorded after this one, 0 for the last
};
static_assert(sizeof(HardwareImageCommand) == 40);

// The frame's group of commands in order of recording: rows of the first and the last.
struct HardwareCommandGroup {
    int64_t first = 0;
    int64_t last = 0;
};

// Window thread only, like every use of a hardware image's texture. The image services start
// each frame's group afresh, freeing the previous group's rows, then record its commands.
void begin_hardware_image_commands();
void record_hardware_image_command(const HardwareImageCommand& command);
// The group as it stands; both rows are 0 while it is empty.
HardwareCommandGroup hardware_command_group();
// Replaces the group's two rows without freeing or touching any command. Tests use it to break
// a group and to drop one.
void set_hardware_command_group(const HardwareCommandGroup& group);

struct ImagePlacement {
    TexturedQuad quad;
    uint32_t texture;
};

// The group's commands of one layer, each as the quad and texture that draw it inside the
// frame's destination rectangle. A command row that does not exist stops the walk with the
// alert "Renderer: Command does not exist."; a group with a first command but no last one
// shows "Rendering: Last HGC is NULL!" and places nothing. Commands naming no hardware image
// are passed over.
std::vector<ImagePlacement> hardware_image_placements(int32_t layer, const DestinationRect& rect);

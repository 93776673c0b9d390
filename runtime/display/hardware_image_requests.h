// What the program asks of hardware images, handed to the window thread: images to make from
// pixels, and the placements of the images it shows.
#pragma once

#include "runtime/display/hardware_image_commands.h"

#include <cstdint>

// Any thread. A row of the hardware image list for a copy of the 0xAARRGGBB pixels, whose
// texture the window thread makes before it next draws; 0 when no row could be had.
int64_t request_hardware_image(const uint32_t* pixels, int32_t width, int32_t height);

// Module thread. Adds a placement to the set the program is building.
void place_hardware_image(const HardwareImageCommand& command);

// Module thread. The image's placements leave the set being built; the window thread takes it
// out of the shown set, deletes its texture and frees its row before it next draws.
void request_hardware_image_free(int64_t row);

// Module thread. The set built so far replaces the one the window shows (an empty set shows
// none), a new set begins, and the window is drawn again.
void show_hardware_images();

// Window thread, before it draws: makes the requested textures, takes the newest shown set as
// the frame's command group and frees the images asked for. True when the group changed.
bool take_hardware_image_requests();

// True while requests wait for the window thread.
bool hardware_image_requests_waiting();

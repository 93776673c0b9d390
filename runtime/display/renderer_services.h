// What a program may change in the renderer: how often the window is redrawn and the order in
// which the four layers are drawn.
#pragma once

#include <cstdint>

// Redisplays per second: above 200 counts as 200, below 1 raises error 5 and changes nothing.
void set_frame_rate(double per_second);

// The layers, by number.
inline constexpr int32_t software_layer = 1;  // the page frames
inline constexpr int32_t hardware_layer = 2;  // hardware images
inline constexpr int32_t gl_layer = 3;        // the program's own OpenGL drawing
inline constexpr int32_t hardware1_layer = 4; // the second hardware-image layer

// Draws the named layers (0: an empty place) in the order given; a layer not named is not
// drawn. A layer named twice or a number outside 0-4 raises error 5 and changes nothing.
void set_display_order(int32_t first, int32_t second, int32_t third, int32_t fourth);

// Preset 1: hardware1, software, hardware, GL. Preset 2: software, hardware, hardware1, GL.
// Preset 3: hardware1 only. Any other preset raises error 5.
void set_display_order_preset(int32_t preset);

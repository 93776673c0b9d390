// Batched textured quads: the renderer's only way of drawing.
#pragma once

#include <cstdint>

struct TexturedQuad {
    float left, top, right, bottom;                 // window pixels, right and bottom exclusive
    float tex_left, tex_top, tex_right, tex_bottom; // texture coordinates, 0-1
};

struct DrawState {
    uint32_t texture = 0;
    bool smooth = false;
    bool blend = false;
    bool operator==(const DrawState&) const = default;
};

// Appends two triangles drawn with the given state. A change of state flushes what was
// batched under the previous one first.
void batch_quad(const TexturedQuad& quad, const DrawState& state);

// Draws everything batched as one call. Called at the end of each pass.
void flush_batch();

// Forgets the GL state the batch believes is set, so the next quad sets it again.
void forget_draw_state();

// Batched textured quads drawn with client-side vertex arrays (OpenGL 1.1).
#include "runtime/display/renderer_batch.h"

#include "runtime/display/window_state.h"

#include <GL/glew.h>

#include <optional>
#include <vector>

namespace {

// Interleaved vertices: x, y, s, t.
struct Vertex {
    float x, y, s, t;
};

// The quads waiting to be drawn and the draw state last applied; window thread only.
struct BatchState {
    std::vector<Vertex> batched;
    std::optional<DrawState> applied;
};
BatchState batch;

void apply(const DrawState& state) {
    glBindTexture(GL_TEXTURE_2D, state.texture);
    const GLint filter = state.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (!state.blend) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // With framebuffer objects the alpha channel is added, so drawing into an image
        // keeps the alpha of what was there.
        if (window_state.fbo_supported.load() != 0 && glBlendFuncSeparate != nullptr)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    batch.applied = state;
}

} // namespace

void batch_quad(const TexturedQuad& q, const DrawState& state) {
    if (batch.applied != state) {
        flush_batch();
        apply(state);
    }
    const Vertex top_left{q.left, q.top, q.tex_left, q.tex_top};
    const Vertex top_right{q.right, q.top, q.tex_right, q.tex_top};
    const Vertex bottom_left{q.left, q.bottom, q.tex_left, q.tex_bottom};
    const Vertex bottom_right{q.right, q.bottom, q.tex_right, q.tex_bottom};
    batch.batched.insert(batch.batched.end(),
                         {top_left, top_right, bottom_right, top_left, bottom_right, bottom_left});
}

void flush_batch() {
    if (batch.batched.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &batch.batched[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &batch.batched[0].s);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.batched.size()));
    batch.batched.clear();
}

void forget_draw_state() {
    flush_batch();
    batch.applied.reset();
}

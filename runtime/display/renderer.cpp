// The display and reshape callbacks: frame choice, window sizing, full screen and drawing.
#include "runtime/display/renderer.h"

#include "platform/clock.h"
#include "platform/x11_window.h"
#include "platform/x11_window_manager.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/frame_ring.h"
#include "runtime/display/hardware_image_commands.h"
#include "runtime/display/hardware_image_requests.h"
#include "runtime/display/renderer_batch.h"
#include "runtime/display/renderer_frames.h"
#include "runtime/display/renderer_layout.h"
#include "runtime/display/renderer_services.h"
#include "runtime/display/renderer_texture.h"
#include "runtime/display/window_state.h"
#include "runtime/input/fullscreen_key.h"

// GLEW must come before any other OpenGL header.
#include <GL/glew.h>

#include <GL/freeglut.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int pass_count = 6;
constexpr int letterbox_pass = 5;
constexpr uint8_t suspended_by_pause_key = 1;
// A window manager that neither grants nor refuses a full-screen request in this time is taken
// to have refused it, so the full-screen key does not stay waiting for it.
constexpr int64_t window_manager_answer_limit_ms = 2000;

// What the renderer keeps between draws; the window thread alone reads and writes it.
struct RendererState {
    bool drawing = false; // re-entry guard
    std::optional<int> last_drawn_slot;
    int64_t last_drawn_frame_order = -1;
    bool projection_set = false;
    int64_t software_frame_texture = 0;
    int64_t software_frame_texture_order = 0; // the frame the texture holds; 0: none known
    uint32_t black_texture = 0;
    // The frame the back buffer shows whole, or 0 when it must be drawn whole again (first
    // frame, a new window size, a full-screen change). The window is shown by copying the back
    // buffer to it, which leaves the back buffer as it was, so a frame made from that one by
    // redrawing some rows is drawn by redrawing those rows alone.
    int64_t back_buffer_frame_order = 0;
    DestinationRect back_buffer_rect; // where that frame lies in the window
    // The window size the last frame was shown at, and whether this draw asked for another: the
    // back buffer is copied to the window only while the size holds still, since the GL driver's
    // buffers follow a new size a little later than the window does.
    PixelSize shown_window_size;
    bool window_size_asked = false;
    // FreeGLUT carries out a size or full-screen change in its next event pass: the window thread
    // makes that pass before it sleeps.
    bool window_change_pending = false;
    // The window size when the renderer last asked for another size, the size asked for and the
    // window watch's answer count then. A window manager that keeps the window at a size of its
    // own (maximized, tiled, full screen) answers without a change: the renderer asks once per
    // size it is given and fits the frame in it, instead of asking again at every frame.
    std::optional<PixelSize> asked_from_window;
    PixelSize asked_for_window;
    uint64_t answers_at_ask = 0;
    // Full screen through the window manager (_NET_WM_STATE): the state asked for and not yet
    // shown by the manager, and when it was asked; the next request waits for the answer.
    std::optional<bool> awaited_fullscreen;
    int64_t fullscreen_asked_ms = 0;
    bool fullscreen_by_window_manager = false;
};
RendererState renderer;

PixelSize window_size() {
    return {window_state.window_width.load(), window_state.window_height.load()};
}

bool fullscreen_request_pending() {
    return fullscreen.request.load() >= 0;
}

void resize_window(PixelSize size) {
    renderer.asked_from_window = window_size();
    renderer.asked_for_window = size;
    renderer.answers_at_ask = platform::configure_answer_count();
    renderer.back_buffer_frame_order = 0;
    renderer.window_size_asked = true;
    renderer.window_change_pending = true;
    window_state.window_resized_by_renderer.store(1);
    glutReshapeWindow(size.width, size.height);
    glutPostRedisplay();
}

// The size a window that is not fitted to the frame takes: the frame at the window's scale.
PixelSize window_size_for(PixelSize frame) {
    return scaled_size(frame, window_state.window_scale.load());
}

void size_window_to_frame(PixelSize frame) {
    const PixelSize shown{window_state.shown_frame_width.load(),
                          window_state.shown_frame_height.load()};
    const WindowSizing sizing{
        .window = window_size(),
        .prev_window = {window_state.prev_window_width.load(),
                        window_state.prev_window_height.load()},
        .frame = window_size_for(frame),
        .window_aspect_set = window_state.window_aspect_set.load(),
        .resize_mode = window_state.resize_mode.load(),
        .snap_window_to_frame = window_state.snap_window_to_frame.load() != 0,
        .frame_size_changed = !(frame == shown),
    };
    window_state.frame_aspect.store(static_cast<float>(frame.width) /
                                    static_cast<float>(frame.height));
    window_state.shown_frame_width.store(frame.width);
    window_state.shown_frame_height.store(frame.height);
    const std::optional<WindowResize> resize = window_resize_for_frame(sizing);
    if (!resize) return;
    if (renderer.asked_from_window == sizing.window && renderer.asked_for_window == resize->size) {
        // Asked already; once answered, the size is the window manager's and the frame is fitted
        // to it, and nothing of ours is in flight that a full-screen request must wait for.
        if (platform::configure_answer_count() > renderer.answers_at_ask)
            window_state.window_resized_by_renderer.store(0);
        return;
    }
    if (resize->keeps_aspect)
        window_state.window_aspect_set.store(static_cast<float>(resize->size.width) /
                                             static_cast<float>(resize->size.height));
    resize_window(resize->size);
}

// Into or out of full screen through the window manager, when one that offers it runs: the
// manager sizes the window (and gives the size back) itself. False when none does.
bool ask_window_manager_for_fullscreen(bool on) {
    if (!platform::ask_window_manager_for_fullscreen(on)) return false;
    renderer.awaited_fullscreen = on;
    renderer.fullscreen_asked_ms = platform::elapsed_ms();
    return true;
}

void carry_out_fullscreen_request(PixelSize frame) {
    renderer.back_buffer_frame_order = 0;
    renderer.window_size_asked = true;
    renderer.window_change_pending = true;
    const int32_t request = fullscreen.request.load();
    const int32_t mode = fullscreen.mode.load();
    const bool shown_by_manager = platform::window_manager_shows_fullscreen();
    if (request == 0 && mode != 0) {
        // Full screen the manager made is ended by the manager (unless it ended it already, or
        // has gone meanwhile); FreeGLUT's is ended by giving the window its size back.
        const bool by_manager = renderer.fullscreen_by_window_manager;
        const bool manager_ended_it = by_manager && !shown_by_manager;
        const bool manager_ends_it =
            by_manager && shown_by_manager && ask_window_manager_for_fullscreen(false);
        if (!manager_ended_it && !manager_ends_it) resize_window(window_size_for(frame));
        renderer.fullscreen_by_window_manager = false;
        fullscreen.mode.store(0);
    } else if (request != 0 && mode == 0) {
        // A window the manager already shows full screen (unasked) only changes its fitting.
        renderer.fullscreen_by_window_manager =
            shown_by_manager || ask_window_manager_for_fullscreen(true);
        if (!renderer.fullscreen_by_window_manager) glutFullScreen();
        fullscreen.mode.store(request);
    } else if (request != 0) {
        // Already full screen: only the way the frame is fitted changes.
        fullscreen.mode.store(request);
    }
    fullscreen.request.store(-1);
}

bool waiting_for_window_manager() {
    if (renderer.awaited_fullscreen &&
        platform::elapsed_ms() - renderer.fullscreen_asked_ms > window_manager_answer_limit_ms)
        renderer.awaited_fullscreen.reset();
    return renderer.awaited_fullscreen.has_value();
}

void set_up_projection(PixelSize window) {
    if (renderer.projection_set) return;
    glViewport(0, 0, window.width, window.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window.width, window.height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    forget_draw_state();
    renderer.projection_set = true;
}

// Texture coordinates sample texel centres nudged inwards, so no neighbouring texel leaks
// in at the edges.
TexturedQuad quad_for(const DestinationRect& rect, const HardwareImage& image) {
    const float texture_width = static_cast<float>(image.texture_width);
    const float texture_height = static_cast<float>(image.texture_height);
    return {
        .left = static_cast<float>(rect.left),
        .top = static_cast<float>(rect.top),
        .right = static_cast<float>(rect.right + 1),
        .bottom = static_cast<float>(rect.bottom + 1),
        .tex_left = 0.01f / texture_width,
        .tex_top = 0.01f / texture_height,
        .tex_right = (static_cast<float>(image.width - 1) + 0.99f) / texture_width,
        .tex_bottom = (static_cast<float>(image.height - 1) + 0.99f) / texture_height,
    };
}

void draw_software_frame(const FrameSlot& slot, int slot_index, const DestinationRect& rect,
                         int pass) {
    // A new frame of the same size is loaded into the texture in place: making a texture
    // afresh allocates and clears its storage first, the larger part of a frame's cost.
    // A frame made from the one the texture holds loads only the rows it redrew.
    if (renderer.last_drawn_slot != slot_index && renderer.software_frame_texture != 0) {
        const bool rows_only = slot.based_on_order != 0 &&
                               slot.based_on_order == renderer.software_frame_texture_order;
        const bool refilled =
            refill_hardware_image(renderer.software_frame_texture, slot.pixels, slot.width,
                                  slot.height, rows_only ? slot.changed_first_row : 0,
                                  rows_only ? slot.changed_row_count : slot.height);
        forget_draw_state();
        if (!refilled) {
            free_hardware_image(renderer.software_frame_texture);
            renderer.software_frame_texture = 0;
        }
    }
    if (renderer.software_frame_texture == 0)
        renderer.software_frame_texture =
            create_hardware_image(slot.pixels, slot.width, slot.height);
    renderer.software_frame_texture_order =
        renderer.software_frame_texture != 0 ? slot.order.load() : 0;
    if (renderer.software_frame_texture == 0) {
        alert_text("Invalid software_screen_hardware_frame!!");
        return;
    }
    const HardwareImage* image = hardware_image(renderer.software_frame_texture);
    if (image == nullptr) {
        alert_text("Invalid software_screen_hardware_frame!");
        return;
    }
    batch_quad(quad_for(rect, *image),
               {.texture = image->texture, .smooth = rect.smooth, .blend = pass > 1});
}

void draw_letterbox_bars(const DestinationRect& rect, PixelSize window) {
    if (rect.letterbox == Letterbox::none) return;
    if (renderer.black_texture == 0) {
        const uint32_t black = 0xFF000000;
        glGenTextures(1, &renderer.black_texture);
        glBindTexture(GL_TEXTURE_2D, renderer.black_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &black);
        forget_draw_state();
    }
    const float width = static_cast<float>(window.width);
    const float height = static_cast<float>(window.height);
    const DrawState state{.texture = renderer.black_texture};
    const float left = static_cast<float>(rect.left);
    const float right = static_cast<float>(rect.right + 1);
    const float top = static_cast<float>(rect.top);
    const float bottom = static_cast<float>(rect.bottom + 1);
    if (rect.letterbox != Letterbox::top_bottom) {
        batch_quad({0, 0, left, height, 0, 0, 1, 1}, state);
        batch_quad({right, 0, width, height, 0, 0, 1, 1}, state);
    }
    if (rect.letterbox != Letterbox::left_right) {
        batch_quad({left, 0, right, top, 0, 0, 1, 1}, state);
        batch_quad({left, bottom, right, height, 0, 0, 1, 1}, state);
    }
}

void draw_hardware_images(int32_t layer, const DestinationRect& rect, int pass) {
    for (const ImagePlacement& placement : hardware_image_placements(layer, rect))
        batch_quad(placement.quad,
                   {.texture = placement.texture, .smooth = rect.smooth, .blend = pass > 1});
}

// The window rows the frame's changed rows cover, with a row to spare each side for smoothing,
// as a scissor box (GL counts rows from the bottom).
void scissor_changed_rows(const FrameSlot& slot, const DestinationRect& rect, PixelSize window) {
    const auto window_row = [&](int32_t frame_row) {
        return rect.top + static_cast<int32_t>(static_cast<float>(frame_row) * rect.scale_y);
    };
    const int32_t top = std::max(window_row(slot.changed_first_row) - 1, 0);
    const int32_t end =
        std::min(window_row(slot.changed_first_row + slot.changed_row_count) + 1, window.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, window.height - end, window.width, std::max(end - top, 0));
}

// True when the back buffer holds a whole frame where this draw would put it, and no hardware
// image lies over it.
bool back_buffer_in_place(const DestinationRect& rect) {
    const DestinationRect& was = renderer.back_buffer_rect;
    const bool same_place = rect.left == was.left && rect.top == was.top &&
                            rect.right == was.right && rect.bottom == was.bottom &&
                            rect.smooth == was.smooth && rect.letterbox == was.letterbox;
    return renderer.back_buffer_frame_order != 0 && same_place &&
           hardware_command_group().first == 0;
}

// True when the back buffer shows the frame this one was made from, so the rows the builder
// redrew are all that differ.
bool only_changed_rows_need_drawing(const FrameSlot& slot, const DestinationRect& rect) {
    return back_buffer_in_place(rect) && slot.based_on_order == renderer.back_buffer_frame_order &&
           renderer.software_frame_texture_order == renderer.back_buffer_frame_order;
}

void draw_passes(const FrameSlot& slot, int slot_index, const DestinationRect& rect,
                 PixelSize window) {
    set_up_projection(window);
    const bool rows_only = only_changed_rows_need_drawing(slot, rect);
    if (rows_only) scissor_changed_rows(slot, rect, window);
    // A layer at position 0 is not drawn at all.
    const int32_t software_pass = frame_builder_words.software_layer_order.load();
    const int32_t hardware_pass = window_state.hardware_layer_order.load();
    const int32_t hardware1_pass = window_state.hardware1_layer_order.load();
    for (int pass = 0; pass < pass_count; ++pass) {
        if (pass == 0) {
            if (window_state.fbo_supported.load() != 0) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            continue;
        }
        if (pass == software_pass) draw_software_frame(slot, slot_index, rect, pass);
        if (pass == hardware_pass) draw_hardware_images(hardware_layer, rect, pass);
        if (pass == hardware1_pass) draw_hardware_images(hardware1_layer, rect, pass);
        if (pass == letterbox_pass) draw_letterbox_bars(rect, window);
        flush_batch();
    }
    if (rows_only) glDisable(GL_SCISSOR_TEST);
}

void draw_frame() {
    // A new set of hardware images may cover or uncover any part of the window.
    if (take_hardware_image_requests()) renderer.back_buffer_frame_order = 0;
    const std::optional<int> chosen = take_newest_frame(frame_ring.frame_slots);
    if (!chosen) return;
    // Every call shows the frame: the window thread asks for one only when renderer_has_work,
    // and FreeGLUT calls it when the window was exposed (moved, uncovered) and lost its pixels.
    const int64_t frame_order = frame_ring.last_frame_order.load();

    const FrameSlot& slot = frame_ring.frame_slots[*chosen];
    const PixelSize frame{slot.width, slot.height};
    window_state.redraw_requested.store(0);
    renderer.window_size_asked = false;
    const bool waiting = waiting_for_window_manager();
    if (fullscreen.mode.load() == 0 && !fullscreen_request_pending() && !waiting)
        size_window_to_frame(frame);
    if (window_state.window_resized_by_renderer.load() == 0 && fullscreen_request_pending() &&
        !waiting)
        carry_out_fullscreen_request(frame);

    const PixelSize window = window_size();
    ScalingRule rule = scaling_rule(fullscreen.mode.load(), window_state.resize_mode.load(),
                                    fullscreen.smooth.load());
    rule.whole_scale = window_state.window_scale.load();
    // A program that lets the window take any size keeps its frame at the top-left corner.
    rule.fit_imposed_size = rule.fit_imposed_size && window_state.snap_window_to_frame.load();
    const DestinationRect rect = destination_rect(window, frame, rule);
    // A window exposed again is shown from the back buffer, which already holds its frame.
    if (!back_buffer_in_place(rect) || renderer.back_buffer_frame_order != slot.order.load())
        draw_passes(slot, *chosen, rect, window);

    renderer.last_drawn_slot = chosen;
    renderer.last_drawn_frame_order = frame_order;
    renderer.back_buffer_frame_order = 0;
    if ((runtime_control.suspend_requested.load() & suspended_by_pause_key) != 0) return;
    // Without the copy the buffers are swapped, after which the back buffer holds nothing
    // known, so the next frame is drawn whole.
    const bool size_held = window == renderer.shown_window_size && !renderer.window_size_asked;
    renderer.shown_window_size = window;
    if (size_held && platform::copy_back_buffer_to_window(window.width, window.height)) {
        renderer.back_buffer_frame_order = slot.order.load();
        renderer.back_buffer_rect = rect;
    } else {
        glutSwapBuffers();
    }
}

} // namespace

bool take_window_change_pending() {
    return std::exchange(renderer.window_change_pending, false);
}

bool renderer_has_work() {
    if (platform::program_window_destroyed()) return false;
    return frame_ring.last_frame_order.load() != renderer.last_drawn_frame_order ||
           fullscreen_request_pending() || window_state.redraw_requested.load() != 0 ||
           hardware_image_requests_waiting();
}

void display_callback() {
    // A window destroyed by another program is only waited out: the close request it made
    // ends the program.
    if (renderer.drawing || platform::program_window_destroyed()) return;
    renderer.drawing = true;
    draw_frame();
    renderer.drawing = false;
}

void reshape_callback(int width, int height) {
    window_state.prev_window_width.store(window_state.window_width.exchange(width));
    window_state.prev_window_height.store(window_state.window_height.exchange(height));
    window_state.resize_event.store(1);
    window_state.window_resized_by_renderer.store(0);
    window_state.redraw_requested.store(1);
    renderer.projection_set = false;
    renderer.back_buffer_frame_order = 0; // a new size gives new, empty buffers
    renderer.asked_from_window.reset();
}

void follow_window_manager(const platform::WindowWatchNews& news) {
    const bool shown = platform::window_manager_shows_fullscreen();
    if (renderer.awaited_fullscreen == shown) renderer.awaited_fullscreen.reset();
    if (news.fullscreen_changed && !renderer.awaited_fullscreen && !shown &&
        renderer.fullscreen_by_window_manager) {
        // Taken out of full screen by someone else (the manager's own key, wmctrl): the window
        // is a window again, and the full-screen key starts its cycle from there.
        renderer.fullscreen_by_window_manager = false;
        fullscreen.mode.store(0);
        fullscreen.request.store(-1);
    }
    if (news.fullscreen_changed || news.configure_answered) {
        window_state.redraw_requested.store(1);
        frame_builder_words.force_full_frame.store(1);
    }
}

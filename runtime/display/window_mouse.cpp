// Mouse buttons, wheel and motion from FreeGLUT into the mouse queue and the device table.
#include "runtime/display/window_mouse.h"

#include "platform/message_box.h"
#include "runtime/core/device_state.h"
#include "runtime/core/mouse_queue.h"
#include "runtime/display/frame_builder.h"
#include "runtime/display/renderer_layout.h"
#include "runtime/display/window_state.h"
#include "runtime/input/fullscreen_key.h"

#include <GL/freeglut.h>

#include <algorithm>

namespace {

constexpr int wheel_up_button = 4;
constexpr int wheel_down_button = 5;

int32_t held_buttons = 0; // window thread only

int32_t button_bit(int button) {
    return 1 << (button - 1);
}

void queue(int x, int y, int button, MouseAction action) {
    mouse_queue_append(runtime_tables.window_mouse_queue, {x, y, held_buttons, button, action});
}

void press_and_release(int button, bool pressed, int x, int y) {
    if (pressed)
        held_buttons |= button_bit(button);
    else
        held_buttons &= ~button_bit(button);
    queue(x, y, button, pressed ? MouseAction::press : MouseAction::release);
}

DeviceRecord* mouse_device() {
    for (int32_t row = 1; row <= devices.count; ++row)
        if (devices.rows[row].kind == device_kind_mouse && devices.rows[row].axes >= 2)
            return &devices.rows[row];
    return nullptr;
}

// A window pixel to -1 ... 1 over the frame's span, through the place the renderer draws the
// frame at (its left or top edge and scale).
float axis_of(int window_px, int32_t rect_start, float scale, int32_t frame_px) {
    const float frame_position = static_cast<float>(window_px - rect_start) / scale;
    return std::clamp(frame_position * 2.0f / static_cast<float>(frame_px) - 1.0f, -1.0f, 1.0f);
}

void follow_with_axes(int x, int y) {
    DeviceRecord* mouse = mouse_device();
    const PixelSize frame{frame_builder_words.built_frame_width.load(),
                          frame_builder_words.built_frame_height.load()};
    if (mouse == nullptr || frame.width <= 0 || frame.height <= 0) return;
    const PixelSize window{window_state.window_width.load(), window_state.window_height.load()};
    // The same rule the renderer draws by, whole-number window scale included.
    ScalingRule rule = scaling_rule(fullscreen.mode.load(), window_state.resize_mode.load(),
                                    fullscreen.smooth.load());
    rule.whole_scale = window_state.window_scale.load();
    const DestinationRect rect = destination_rect(window, frame, rule);
    set_device_axis(*mouse, 0, axis_of(x, rect.left, rect.scale_x, frame.width));
    set_device_axis(*mouse, 1, axis_of(y, rect.top, rect.scale_y, frame.height));
}

// While a message box is up the window is disabled, as the owner of a modal dialog: presses,
// wheel steps and motion are dropped; releases still pass, so that no button stays held.
bool input_disabled() {
    return platform::message_box_shown();
}

void button_callback(int button, int state, int x, int y) {
    const bool pressed = state == GLUT_DOWN;
    if (pressed && input_disabled()) return;
    mouse_button_event(button, pressed, x, y);
}

void wheel_callback(int, int direction, int x, int y) {
    if (input_disabled()) return;
    mouse_wheel_step(direction, x, y);
}

void motion_callback(int x, int y) {
    if (input_disabled()) return;
    mouse_motion_event(x, y);
}

} // namespace

void mouse_button_event(int glut_button, bool pressed, int x, int y) {
    press_and_release(glut_button + 1, pressed, x, y);
}

void mouse_wheel_step(int direction, int x, int y) {
    const int button = direction > 0 ? wheel_up_button : wheel_down_button;
    press_and_release(button, true, x, y);
    press_and_release(button, false, x, y);
}

void mouse_motion_event(int x, int y) {
    queue(x, y, 0, MouseAction::motion);
    follow_with_axes(x, y);
}

void mouse_relative_motion(int dx, int dy) {
    queue(dx, dy, 0, MouseAction::relative_motion);
}

void register_mouse_callbacks() {
    glutMouseFunc(button_callback);
    glutMotionFunc(motion_callback);
    glutPassiveMotionFunc(motion_callback);
}

void register_mouse_wheel_callback() {
    glutMouseWheelFunc(wheel_callback);
}

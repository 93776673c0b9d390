// Window creation, the redisplay timer, the close button, and the order of the callbacks.
#include "runtime/display/window.h"

#include "platform/clock.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/process_exit.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/core/window_title.h"
#include "runtime/display/renderer.h"
#include "runtime/display/window_hooks.h"
#include "runtime/display/window_keys.h"
#include "runtime/display/window_mouse.h"
#include "runtime/display/window_scale.h"
#include "runtime/display/window_state.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/lock_keys.h"

// GLEW must come before any other OpenGL header.
#include <GL/glew.h>

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>

namespace {

// GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE with RGBA (0).
constexpr unsigned int display_mode = 146;
constexpr int initial_width_px = 640;
constexpr int initial_height_px = 400;
constexpr unsigned int first_timer_ms = 8;
constexpr int64_t redisplay_sleep_ms = 4;
// The event loop never waits less, so a timer FreeGLUT's own clock sees as not quite due yet
// costs one short sleep rather than a spin.
constexpr int64_t shortest_event_wait_ms = 1;

// When the redisplay timer is next due (elapsed-time clock). Between timer calls the window
// thread sleeps until then or until the X server sends events, whichever comes first.
int64_t redisplay_due_ms = 0;

void redisplay_timer(int);

void arm_redisplay_timer(unsigned int delay_ms) {
    glutTimerFunc(delay_ms, redisplay_timer, 0);
    redisplay_due_ms = platform::elapsed_ms() + delay_ms;
}

void redisplay_timer(int) {
    if (const std::optional<int> status = requested_exit_status()) std::exit(*status);
    // A close request that reached FreeGLUT despite run_event_loop took the window away.
    const bool window_exists = glutGetWindow() != 0;
    // The icon name follows the title, as a taskbar or a minimised window shows it.
    if (const std::optional<std::string> title = take_window_title_change();
        title && window_exists) {
        glutSetWindowTitle(title->c_str());
        glutSetIconTitle(title->c_str());
    }
    deliver_watched_keys();
    deliver_raw_input();
    // The lock states the display thread last polled: the key stores are written here only.
    apply_reported_lock_states();
    if (window_exists && renderer_has_work()) glutPostRedisplay();
    platform::sleep_ms(redisplay_sleep_ms);
    const int period_ms = static_cast<int>(1000.0 / window_state.redisplay_rate.load());
    const int next_ms = period_ms - static_cast<int>(redisplay_sleep_ms);
    arm_redisplay_timer(next_ms > 0 ? static_cast<unsigned int>(next_ms) : 1u);
}

// The close button only asks: the display thread decides when the program ends.
void close_callback() {
    runtime_control.close_requests.fetch_or(close_request_window);
    display_wake.notify();
    module_wake.notify();
}

void initialise_glew() {
    const GLenum status = glewInit();
    if (status != GLEW_OK) alert_text(reinterpret_cast<const char*>(glewGetErrorString(status)));
    if (glewIsSupported("GL_EXT_framebuffer_object")) window_state.fbo_supported.store(1);
}

void register_callbacks() {
    glutDisplayFunc(display_callback);
    arm_redisplay_timer(first_timer_ms);
    register_keyboard_callbacks();
    register_mouse_callbacks();
    glutReshapeFunc(reshape_callback);
    register_mouse_wheel_callback();
    glutWMCloseFunc(close_callback);
}

// FreeGLUT's main loop, with the close requests taken out first so the window stays. The
// thread sleeps between X events and timer calls: a key press wakes it at once, and an idle
// window costs one wake-up per redisplay timer call. The display thread wakes it when it
// publishes a frame, so a new frame is drawn at once rather than at the next timer call.
[[noreturn]] void run_event_loop() {
    for (;;) {
        if (platform::take_close_requests() > 0) close_callback();
        glutMainLoopEvent();
        const int64_t until_timer_ms = redisplay_due_ms - platform::elapsed_ms();
        const bool woken = platform::wait_for_window_events(
            static_cast<int>(std::max(until_timer_ms, shortest_event_wait_ms)));
        // Woken by a published frame, by the module taking a key while keys wait for room in
        // the BIOS buffer, or by a thread that asked the process to end.
        if (const std::optional<int> status = requested_exit_status()) std::exit(*status);
        bios_keyboard_buffer_refill();
        deliver_watched_keys();
        if (woken && glutGetWindow() != 0 && renderer_has_work()) glutPostRedisplay();
    }
}

} // namespace

void run_window(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(display_mode);
    settle_window_scale();
    const int scale = window_state.window_scale.load();
    glutInitWindowSize(initial_width_px * scale, initial_height_px * scale);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0) end_process(1);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCreateWindow(initial_window_title().c_str());
    platform::remember_program_window();
    platform::set_program_window_class(argc > 0 ? argv[0] : nullptr);
    mark_window_thread();
    runtime_control.window_created.store(1);
    initialise_glew();
    register_callbacks();
    run_event_loop();
}

// Window creation, the redisplay timer, the close button and the keyboard callbacks.
#include "runtime/display/window.h"

#include "platform/clock.h"
#include "platform/x11_window.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/process_exit.h"
#include "runtime/core/window_title.h"
#include "runtime/display/renderer.h"
#include "runtime/display/window_keys.h"
#include "runtime/display/window_state.h"

// GLEW must come before any other OpenGL header.
#include <GL/glew.h>

#include <GL/freeglut.h>

#include <cstdlib>

namespace {

// GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE with RGBA (0).
constexpr unsigned int display_mode = 146;
constexpr int initial_width_px = 640;
constexpr int initial_height_px = 400;
constexpr unsigned int first_timer_ms = 8;
constexpr int64_t redisplay_sleep_ms = 4;
constexpr int event_wait_ms = 1;

void redisplay_timer(int) {
    if (const std::optional<int> status = requested_exit_status()) std::exit(*status);
    // A close request that reached FreeGLUT despite run_event_loop took the window away.
    const bool window_exists = glutGetWindow() != 0;
    if (const std::optional<std::string> title = take_window_title_change(); title && window_exists)
        glutSetWindowTitle(title->c_str());
    deliver_watched_keys();
    if (window_exists) glutPostRedisplay();
    platform::sleep_ms(redisplay_sleep_ms);
    const int period_ms = static_cast<int>(1000.0 / window_state.redisplay_rate.load());
    const int next_ms = period_ms - static_cast<int>(redisplay_sleep_ms);
    glutTimerFunc(next_ms > 0 ? static_cast<unsigned int>(next_ms) : 1u, redisplay_timer, 0);
}

// The close button only asks: the display thread decides when the program ends.
void close_callback() {
    runtime_control.close_requests.fetch_or(close_request_window);
}

void initialise_glew() {
    const GLenum status = glewInit();
    if (status != GLEW_OK) alert_text(reinterpret_cast<const char*>(glewGetErrorString(status)));
    if (glewIsSupported("GL_EXT_framebuffer_object")) window_state.fbo_supported.store(1);
}

void register_callbacks() {
    glutDisplayFunc(display_callback);
    glutTimerFunc(first_timer_ms, redisplay_timer, 0);
    register_keyboard_callbacks();
    glutReshapeFunc(reshape_callback);
    glutWMCloseFunc(close_callback);
}

// FreeGLUT's main loop, with the close requests taken out first so the window stays.
[[noreturn]] void run_event_loop() {
    for (;;) {
        if (platform::take_close_requests() > 0) close_callback();
        glutMainLoopEvent();
        platform::wait_for_window_events(event_wait_ms);
    }
}

} // namespace

void run_window(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(display_mode);
    glutInitWindowSize(initial_width_px, initial_height_px);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0) end_process(1);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCreateWindow(initial_window_title().c_str());
    platform::remember_program_window();
    mark_window_thread();
    runtime_control.window_created.store(1);
    initialise_glew();
    register_callbacks();
    run_event_loop();
}

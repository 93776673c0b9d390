// Window creation, the window thread's loop, the close button, and the order of the callbacks.
#include "runtime/display/window.h"

#include "platform/clock.h"
#include "platform/keyboard_state.h"
#include "platform/x11_errors.h"
#include "platform/x11_window.h"
#include "platform/x11_window_manager.h"
#include "platform/x_display_check.h"
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/core/log.h"
#include "runtime/core/process_exit.h"
#include "runtime/core/thread_wakes.h"
#include "runtime/core/window_title.h"
#include "runtime/display/renderer.h"
#include "runtime/display/window_hooks.h"
#include "runtime/display/window_keys.h"
#include "runtime/display/window_mouse.h"
#include "runtime/display/window_scale.h"
#include "runtime/display/window_state.h"
#include "runtime/display/window_system_errors.h"
#include "runtime/input/bios_keyboard_buffer.h"
#include "runtime/input/lock_keys.h"

// GLEW must come before any other OpenGL header.
#include <GL/glew.h>

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE with RGBA (0): the mode the window system must
// be able to give, or the program ends with status 1.
constexpr unsigned int display_mode = 146;
// The window is made without the multisample buffer. The page layer, the letterbox bars and
// hardware images at whole scales lie on whole pixels, where multisampling changes no pixel
// (only a hardware image stretched to a fractional scale in full screen gets hard edges
// instead of blended ones), while resolving the buffer costs the software rasteriser a
// whole-window pass on every frame shown.
constexpr unsigned int window_display_mode =
    display_mode & ~static_cast<unsigned int>(GLUT_MULTISAMPLE);
constexpr int initial_width_px = 640;
constexpr int initial_height_px = 400;
constexpr int wait_without_end = -1;

// When the window last drew a frame (elapsed-time clock); frames are drawn at most
// redisplay_rate times a second.
int64_t last_draw_ms = 0;

// Whether the window's destruction by another program was taken as a close request already.
bool window_destruction_reported = false;

// The close button only asks: the display thread decides when the program ends.
void close_callback() {
    runtime_control.close_requests.fetch_or(close_request_window);
    display_wake.notify();
    module_wake.notify();
}

// Xlib's default error handler prints the error and ends the process; here every refused
// request is a line in the log, at debug level when it was to be expected.
void log_x_error(const platform::XErrorReport& report) {
    log_message(report.expected ? LogLevel::debug : LogLevel::warning, "X error: " + report.text);
}

// A window destroyed by another program (a session manager, xdotool windowclose) is the
// user's wish to close it, as the close button is.
void follow_window_watch() {
    const platform::WindowWatchNews news = platform::take_window_watch_news();
    if (news.destroyed && !window_destruction_reported) {
        window_destruction_reported = true;
        log_message(LogLevel::info,
                    "the program window was destroyed by another program: closing the program");
        close_callback();
    }
    follow_window_manager(news);
}

void initialise_glew() {
    const GLenum status = glewInit();
    if (status != GLEW_OK) alert_text(reinterpret_cast<const char*>(glewGetErrorString(status)));
    if (glewIsSupported("GL_EXT_framebuffer_object")) window_state.fbo_supported.store(1);
}

void register_callbacks() {
    glutDisplayFunc(display_callback);
    register_keyboard_callbacks();
    register_mouse_callbacks();
    glutReshapeFunc(reshape_callback);
    register_mouse_wheel_callback();
    glutWMCloseFunc(close_callback);
}

// What other threads hand to the window thread: each of them wakes it after handing over.
void take_handed_over_work() {
    // Ended here, on the window thread, through the one path that first stops the key watcher.
    if (const std::optional<int> status = requested_exit_status()) end_process(*status);
    // A close request that reached FreeGLUT despite run_event_loop took the window away.
    const bool window_exists = glutGetWindow() != 0 && !platform::program_window_destroyed();
    // The icon name follows the title, as a taskbar or a minimised window shows it.
    if (const std::optional<std::string> title = take_window_title_change();
        title && window_exists) {
        glutSetWindowTitle(title->c_str());
        glutSetIconTitle(title->c_str());
    }
    // Keys that wait for room in the BIOS buffer enter as the module takes keys.
    bios_keyboard_buffer_refill();
    deliver_watched_keys();
    deliver_raw_input();
    deliver_dropped_files();
    // The system's lock states, followed by its indicator events: the key stores are written
    // here only.
    if (const std::optional<platform::LockStates> states = platform::take_lock_state_changes())
        report_system_lock_states(*states);
    apply_reported_lock_states();
}

// How long the thread may sleep: without end, unless a frame waits for the frame-rate gap.
int wait_before_drawing_ms() {
    if (glutGetWindow() == 0 || !renderer_has_work()) return wait_without_end;
    const auto gap_ms = static_cast<int64_t>(1000.0 / window_state.redisplay_rate.load());
    const int64_t until_ms = last_draw_ms + gap_ms - platform::elapsed_ms();
    if (until_ms > 0) return static_cast<int>(until_ms);
    glutPostRedisplay();
    last_draw_ms = platform::elapsed_ms();
    return 0;
}

// FreeGLUT's main loop, with the close requests taken out first so the window stays. The
// thread sleeps until the X server sends events or another thread wakes it (a published
// frame, a key taken while keys wait for room, a new title, raw input, the end of the
// process) or the lock states change: an idle window costs nothing.
[[noreturn]] void run_event_loop() {
    const int lock_state_events = platform::watch_lock_states();
    for (;;) {
        if (platform::take_close_requests() > 0) close_callback();
        glutMainLoopEvent();
        follow_window_watch();
        take_handed_over_work();
        if (take_window_change_pending()) continue;
        const int wait_ms = wait_before_drawing_ms();
        if (wait_ms != 0) platform::wait_for_window_events(wait_ms, lock_state_events);
    }
}

} // namespace

void run_window(int argc, char** argv) {
    platform::route_x_errors(log_x_error);
    take_window_system_errors();
    set_window_system_step("open the X display");
    glutInit(&argc, argv);
    platform::close_x_display_probe();
    glutInitDisplayMode(display_mode);
    settle_window_scale();
    const int scale = window_state.window_scale.load();
    glutInitWindowSize(initial_width_px * scale, initial_height_px * scale);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0) end_process(1);
    glutInitDisplayMode(window_display_mode);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    set_window_system_step("create the window and its OpenGL context");
    glutCreateWindow(initial_window_title().c_str());
    set_window_system_step("draw in the window");
    platform::remember_program_window();
    platform::set_program_window_class(argc > 0 ? argv[0] : nullptr);
    platform::watch_program_window();
    mark_window_thread();
    runtime_control.window_created.store(1);
    runtime_control.window_created.notify_all();
    initialise_glew();
    register_callbacks();
    run_event_loop();
}

// FreeGLUT's error function ends the program with our line; its warnings are logged.
#include "runtime/display/window_system_errors.h"

#include "runtime/core/log.h"
#include "runtime/core/refused_resource.h"

#include <GL/freeglut.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Written and read by the window thread; atomic because the error may come from whichever
// thread calls into FreeGLUT.
std::atomic<const char*> window_system_step{"start the window system"};

std::string formatted(const char* format, va_list arguments) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}

// FreeGLUT goes on after its error function returns, with nothing to go on with: it must not
// return. A failed context or window under a memory limit is most often memory that ran out.
void end_on_window_system_error(const char* format, va_list arguments) {
    char reason[256];
    std::vsnprintf(reason, sizeof reason, format, arguments);
    end_for_refused_resource(window_system_step.load(), reason, ENOMEM);
}

void log_window_system_warning(const char* format, va_list arguments) {
    log_message(LogLevel::warning, "FreeGLUT: " + formatted(format, arguments));
}

} // namespace

void take_window_system_errors() {
    glutInitErrorFunc(end_on_window_system_error);
    glutInitWarningFunc(log_window_system_warning);
}

void set_window_system_step(const char* step) {
    window_system_step.store(step);
}

// Detectable auto-repeat (XKB) on the window thread's X connection.
#include "platform/x11_key_repeat.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>

namespace platform {

bool make_key_repeat_detectable() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) return false;
    Bool supported = False;
    return XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
}

} // namespace platform

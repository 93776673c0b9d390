// The window's keyboard callbacks: FreeGLUT keys into the key pipeline.
#include "runtime/display/window_keys.h"

void register_keyboard_callbacks() {}

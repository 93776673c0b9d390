// The message box drawn by SDL2, owned by the program window when there is one.
#pragma once

#include "dialog/dialog_request.h"

// Nothing when SDL cannot show a box (an X server without core fonts, for one).
DialogAnswer show_sdl_box(const DialogRequest& request);

// The last way to show a box: one the dialog program draws itself with the built-in font.
#pragma once

#include "dialog/dialog_request.h"

// A box of 8 x 16 text cells drawn with the runtime's own code page 437 font, so it needs
// neither the X server's core fonts nor any other program. Enter answers the chosen button
// (the first at the start), Esc and the window's close button the last; Tab and the arrow
// keys choose, a click answers. Nothing when no X display can be opened.
DialogAnswer show_font_box(const DialogRequest& request);

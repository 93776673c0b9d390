// Message boxes shown by the desktop's own tools, for when SDL cannot show one.
#pragma once

#include "dialog/dialog_request.h"

// zenity, when it is installed.
DialogAnswer show_zenity_box(const DialogRequest& request);

// xmessage, which draws with the X server's built-in "fixed" font.
DialogAnswer show_xmessage_box(const DialogRequest& request);

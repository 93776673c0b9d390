// Modal message boxes on X11, with a seam that tests use to answer them.
#pragma once

namespace platform {

enum class MessageBoxButtons { ok, yes_no };

struct MessageBoxRequest {
    const char* text;
    const char* caption;
    MessageBoxButtons buttons;
    bool keep_on_top; // "system-modal": stays above the other windows
};

enum class MessageBoxAnswer { ok, yes, no, failed };

using MessageBoxFunction = MessageBoxAnswer (*)(const MessageBoxRequest&);

// Shows the box through the current function and waits for the answer. May be called from
// any thread; the window thread keeps running meanwhile.
MessageBoxAnswer show_message_box(const MessageBoxRequest& request);

// Replaces the function that shows boxes; returns the one it replaced. Tests use it.
MessageBoxFunction set_message_box_function(MessageBoxFunction function);

// The real dialog: SDL2's message box, a modal X11 window.
MessageBoxAnswer show_sdl_message_box(const MessageBoxRequest& request);

} // namespace platform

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

// dismissed: the box was closed without a button (Escape or its close button).
enum class MessageBoxAnswer { ok, yes, no, dismissed, failed };

using MessageBoxFunction = MessageBoxAnswer (*)(const MessageBoxRequest&);

// Shows the box through the current function and waits for the answer. May be called from
// any thread; the window thread keeps running meanwhile.
MessageBoxAnswer show_message_box(const MessageBoxRequest& request);

// Replaces the function that shows boxes; returns the one it replaced. Tests use it.
MessageBoxFunction set_message_box_function(MessageBoxFunction function);

// The real dialog: the caption and text written to standard error, then the box shown by the
// dialog executable (installed beside the program's own) in a process of its own, owned by
// the program window once that exists. The dialog ends if the program does.
MessageBoxAnswer show_message_box_in_dialog_process(const MessageBoxRequest& request);

// True while a box of show_message_box is up: the program window takes no input meanwhile,
// as a window whose modal dialog is open.
bool message_box_shown();

} // namespace platform

// Message boxes in terminal mode: the asking thread waits while the terminal thread shows them.
#pragma once

#include "platform/message_box.h"
#include "runtime/terminal/dialog_box.h"

#include <optional>

// The message box function of terminal mode; any thread but the terminal thread. Hands the
// box to the terminal thread and waits for its answer. Nothing goes to standard error: it is
// the terminal the box is drawn in.
platform::MessageBoxAnswer show_terminal_message_box(const platform::MessageBoxRequest& request);

// Terminal thread, before its loop: boxes asked for on this thread answer "failed" at once,
// since the thread that would show them is the one asking.
void mark_terminal_thread();

// Terminal thread: the box asked for since the last call, if any. One box is up at a time;
// a second asker waits until the first is answered.
std::optional<DialogBox> take_dialog_request();

// Terminal thread: the answer to the box last taken; its asker returns with it.
void give_dialog_answer(platform::MessageBoxAnswer answer);

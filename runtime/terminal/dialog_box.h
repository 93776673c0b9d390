// A message box drawn into the terminal's cells over the page, and answered from its keys.
#pragma once

#include "platform/message_box.h"
#include "runtime/terminal/cell_diff.h"
#include "runtime/terminal/key_decoder.h"

#include <optional>
#include <string>
#include <vector>

struct DialogBox {
    std::string caption;            // code page 437 text, as the runtime writes it
    std::vector<std::string> lines; // the text, one entry per line, wrapped to fit
    bool yes_no = false;
    int focus = 0; // the highlighted button: 0 the first (OK or Yes), 1 No
};

// The box for a request: the text split at its newlines and wrapped to the box's width.
DialogBox dialog_box_of(const platform::MessageBoxRequest& request);

// Draws the box centred over the cells (frame, caption in the top edge, text, buttons).
void draw_dialog_box(const DialogBox& box, CellGrid& cells);

// The answer a key gives, as the window's dialog answers it: Return the highlighted button,
// Esc the last one (OK, or No), the buttons' first letters their button; Tab and the arrows
// move the highlight. Nothing while the box stays up.
std::optional<platform::MessageBoxAnswer> answer_dialog_key(DialogBox& box, const TerminalKey& key);

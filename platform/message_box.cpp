// Message boxes: the seam, and the real box shown by the dialog executable.
#include "platform/message_box.h"

#include "platform/dialog_process.h"
#include "platform/standard_streams.h"

#include <atomic>
#include <string>

namespace platform {
namespace {

// Both are read and written by the module thread and the window thread, which may each show a
// box; tests set the function.
struct MessageBoxes {
    std::atomic<MessageBoxFunction> current_function{show_message_box_in_dialog_process};
    std::atomic<int> boxes_shown{0}; // how many boxes are up
};
MessageBoxes message_boxes;

} // namespace

MessageBoxAnswer show_message_box(const MessageBoxRequest& request) {
    message_boxes.boxes_shown.fetch_add(1);
    const MessageBoxAnswer answer = message_boxes.current_function.load()(request);
    message_boxes.boxes_shown.fetch_sub(1);
    return answer;
}

MessageBoxFunction set_message_box_function(MessageBoxFunction function) {
    return message_boxes.current_function.exchange(function);
}

bool message_box_shown() {
    return message_boxes.boxes_shown.load() > 0;
}

MessageBoxAnswer show_message_box_in_dialog_process(const MessageBoxRequest& request) {
    // Whoever runs the program from a terminal, or reads its log, sees every message, even
    // when no box can reach the screen.
    // A stream nobody reads any more (its pipe closed) does not keep the box from showing.
    write_to_standard_error(std::string(request.caption) + "\n" + request.text + "\n");
    const std::optional<int> status = run_dialog_process(request);
    if (!status) return MessageBoxAnswer::failed;
    switch (*status) {
    case dialog_process::status_ok:
        return MessageBoxAnswer::ok;
    case dialog_process::status_yes:
        return MessageBoxAnswer::yes;
    case dialog_process::status_no:
        return MessageBoxAnswer::no;
    case dialog_process::status_dismissed:
        return MessageBoxAnswer::dismissed;
    default:
        return MessageBoxAnswer::failed;
    }
}

} // namespace platform

// Records message boxes in place of the real dialog.
#include "tests/support/message_box_recorder.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex recorder_mutex;
std::vector<RecordedMessageBox> recorded;
platform::MessageBoxAnswer next_answer = platform::MessageBoxAnswer::ok;

platform::MessageBoxAnswer record(const platform::MessageBoxRequest& request) {
    std::lock_guard lock(recorder_mutex);
    recorded.push_back({request.text, request.caption, request.buttons, request.keep_on_top});
    // Death tests run in a child process: what the child showed reaches the parent on stderr.
    std::fprintf(stderr, "message box [%s] [%s] %s%s\n", request.caption, request.text,
                 request.buttons == platform::MessageBoxButtons::yes_no ? "yes/no" : "ok",
                 request.keep_on_top ? " on top" : "");
    return next_answer;
}

} // namespace

MessageBoxRecorder::MessageBoxRecorder(platform::MessageBoxAnswer answer)
    : previous_(platform::set_message_box_function(record)) {
    std::lock_guard lock(recorder_mutex);
    recorded.clear();
    next_answer = answer;
}

MessageBoxRecorder::~MessageBoxRecorder() {
    platform::set_message_box_function(previous_);
}

void MessageBoxRecorder::answer_with(platform::MessageBoxAnswer answer) {
    std::lock_guard lock(recorder_mutex);
    next_answer = answer;
}

const std::vector<RecordedMessageBox>& MessageBoxRecorder::boxes() const {
    return recorded;
}

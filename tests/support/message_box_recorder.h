// Test seam for message boxes: records every box and answers with a chosen button.
#pragma once

#include "platform/message_box.h"

#include <string>
#include <vector>

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    platform::MessageBoxButtons buttons;
    bool keep_on_top;
};

// Installs itself as the message box function for its lifetime.
class MessageBoxRecorder {
  public:
    explicit MessageBoxRecorder(platform::MessageBoxAnswer answer = platform::MessageBoxAnswer::ok);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void answer_with(platform::MessageBoxAnswer answer);
    const std::vector<RecordedMessageBox>& boxes() const;

  private:
    platform::MessageBoxFunction previous_;
};

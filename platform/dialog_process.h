// Starting the dialog executable and waiting for its answer.
#pragma once

#include "platform/dialog_process_protocol.h"
#include "platform/message_box.h"

#include <optional>

namespace platform {

// Runs the dialog executable for the request (owned by the program window when it exists)
// and waits for it: its exit status, or nothing when it could not be started or was killed.
// The executable is looked for beside the running one, then on the PATH.
std::optional<int> run_dialog_process(const MessageBoxRequest& request);

} // namespace platform

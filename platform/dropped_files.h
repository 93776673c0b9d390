// Files dropped on the program window from a file manager, handed to the window thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Window thread: the paths of the next drop not taken yet (oldest first), each as the file
// system names it. The key watcher's thread receives the drops and wakes the window thread.
std::optional<std::vector<std::string>> take_dropped_files();

} // namespace platform

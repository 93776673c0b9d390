// The process's directories: the current one, the executable's path, changing directory.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The current directory, or nothing when it cannot be read.
std::optional<std::string> current_directory();

// The full path of the running executable, or nothing when it cannot be found.
std::optional<std::string> executable_path();

// Makes the directory current; false when that fails.
bool change_directory(const std::string& path);

} // namespace platform

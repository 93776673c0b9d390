// The start directory and the change to the executable's directory.
#include "runtime/core/start_directory.h"

#include "platform/directories.h"
#include "runtime/values/string_ops.h"

namespace {
StringDesc* recorded_start_directory = nullptr;
} // namespace

std::optional<std::string> executable_directory(std::string_view path) {
    const auto cut = path.find_last_of("\\/:");
    if (cut == std::string_view::npos) return std::nullopt;
    if (path[cut] == ':') return std::string(path.substr(0, cut + 1));
    // An empty directory name cannot be made current; the root's name is the separator itself.
    if (cut == 0 && path[0] == '/') return std::string("/");
    return std::string(path.substr(0, cut));
}

bool record_start_directory() {
    const auto directory = platform::current_directory();
    recorded_start_directory = string_permanent_copy(directory.value_or(""));
    return directory.has_value();
}

void change_to_executable_directory() {
    const auto path = platform::executable_path();
    if (!path) return;
    if (const auto directory = executable_directory(*path)) platform::change_directory(*directory);
}

StringDesc* start_directory() {
    return recorded_start_directory;
}

// Directories through getcwd, /proc/self/exe and chdir.
#include "platform/directories.h"

#include <cerrno>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace platform {

std::optional<std::string> current_directory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> executable_path() {
    // One buffer for the life of the process, as large as any path the system returns.
    constexpr std::size_t path_buffer_bytes = 65536;
    static const std::unique_ptr<char[]> buffer(new (std::nothrow) char[path_buffer_bytes]);
    if (!buffer) return std::nullopt;
    const ssize_t length = readlink("/proc/self/exe", buffer.get(), path_buffer_bytes);
    if (length <= 0 || static_cast<std::size_t>(length) >= path_buffer_bytes) return std::nullopt;
    return std::string(buffer.get(), static_cast<std::size_t>(length));
}

bool change_directory(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

} // namespace platform

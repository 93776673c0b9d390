// Decoding text/uri-list into local file paths.
#include "platform/uri_list.h"

#include <cctype>
#include <optional>

namespace platform {
namespace {

constexpr std::string_view file_scheme = "file://";
constexpr std::string_view localhost = "localhost";

// Gives the digit's value, 0 to 15, taking upper- and lower-case letters alike.
std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The path with %XX escapes undone; nothing when an escape is cut short, is not hexadecimal
// or stands for NUL, which no file name holds.
std::optional<std::string> unescaped(std::string_view path) {
    std::string bytes;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\0') return std::nullopt;
        if (path[i] != '%') {
            bytes.push_back(path[i]);
            continue;
        }
        // An escape needs two more characters: "%4" (size 2, i = 0) is rejected, while "%41" gives
        // 'A'.
        if (i + 2 >= path.size()) return std::nullopt;
        const std::optional<int> high = hex_digit(path[i + 1]);
        const std::optional<int> low = hex_digit(path[i + 2]);
        // "%00" is refused like any non-hex escape, so no NUL can reach the path.
        if (!high || !low || (*high == 0 && *low == 0)) return std::nullopt;
        bytes.push_back(static_cast<char>(*high * 16 + *low));
        // Together with the loop's own increment, this steps past both hex digits.
        i += 2;
    }
    return bytes;
}

// Only the text is lowered, so the prefix must be written in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::optional<std::string> file_path_of_uri(std::string_view uri, std::string_view host_name) {
    if (!starts_with_ignoring_case(uri, file_scheme)) return std::nullopt;
    const std::string_view after_scheme = uri.substr(file_scheme.size());
    const size_t path_start = after_scheme.find('/');
    if (path_start == std::string_view::npos) return std::nullopt;
    const std::string_view host = after_scheme.substr(0, path_start);
    if (!host.empty() && host != localhost && host != host_name) return std::nullopt;
    return unescaped(after_scheme.substr(path_start));
}

} // namespace

std::vector<std::string> file_paths_of_uri_list(std::string_view list,
                                                std::string_view local_host_name) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // When the last line has no LF, the rest becomes empty and the loop ends after this line.
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines, including one that held only a CR, are skipped like comments.
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::string> path = file_path_of_uri(line, local_host_name))
            paths.push_back(std::move(*path));
    }
    return paths;
}

} // namespace platform

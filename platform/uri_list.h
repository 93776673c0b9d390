// Local file paths from a text/uri-list, as a drag-and-drop source hands the files it drops.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The paths of the list's file URIs, in order: lines end in CR LF (a bare LF is taken too),
// lines starting with '#' are comments, and a URI names a local file when it is
// file:///path, file://localhost/path or file://<this machine's host name>/path. Percent
// escapes are undone (the path's bytes, in the file system's own encoding). URIs of other
// schemes or hosts, and paths with a malformed escape or a NUL byte, are left out.
std::vector<std::string> file_paths_of_uri_list(std::string_view list,
                                                std::string_view local_host_name);

} // namespace platform

// The paths a file manager's text/uri-list names, as the dropped-files hook receives them.
#include "platform/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

TEST(UriList, LocalFileUrisBecomePathsWithTheirEscapesUndone) {
    const struct {
        const char* what;
        std::string list;
        Paths paths;
    } cases[] = {
        {"one file, CR LF as the list's lines end", "file:///tmp/a.txt\r\n", {"/tmp/a.txt"}},
        {"three files in order, the last line without an end",
         "file:///tmp/a\r\nfile:///tmp/b\r\nfile:///tmp/c",
         {"/tmp/a", "/tmp/b", "/tmp/c"}},
        {"bare LF ends", "file:///a\nfile:///b\n", {"/a", "/b"}},
        {"a space and UTF-8 bytes escaped",
         "file:///tmp/mon%20fichier%20%C3%A9t%C3%A9.txt\r\n",
         {"/tmp/mon fichier \xC3\xA9t\xC3\xA9.txt"}},
        {"escapes in either case, and a literal percent sign kept by its own escape",
         "file:///x%2fy%2F%25\r\n",
         {"/x/y/%"}},
        {"UTF-8 left unescaped by a lax source", "file:///tmp/\xC3\xA9\r\n", {"/tmp/\xC3\xA9"}},
        {"the local host by name, localhost or none",
         "file://localhost/a\r\nfile://machine/b\r\nfile:///c\r\n",
         {"/a", "/b", "/c"}},
        {"another machine's file is not ours", "file://elsewhere/a\r\nfile:///b\r\n", {"/b"}},
        {"comments and empty lines", "# from a file manager\r\n\r\nfile:///a\r\n", {"/a"}},
        {"other schemes", "https://example.org/a\r\nsmb://server/share\r\nfile:///a\r\n", {"/a"}},
        {"the scheme in capitals", "FILE:///a\r\n", {"/a"}},
        {"a cut escape, a bad digit and an escaped NUL are refused",
         "file:///a%2\r\nfile:///b%zz\r\nfile:///c%00d\r\nfile:///ok\r\n",
         {"/ok"}},
        {"a URI without a path", "file://machine\r\n", {}},
        {"nothing at all", "", {}},
    };
    // The case's description is printed on failure, so a broken case is named.
    for (const auto& c : cases)
        EXPECT_EQ(platform::file_paths_of_uri_list(c.list, "machine"), c.paths) << c.what;
}

// With an empty host name, "x" matches nothing, so only the localhost and empty-host entries
// remain: /a and /c, without /b.
TEST(UriList, AnUnknownHostNameStillTakesLocalhostAndEmptyHosts) {
    EXPECT_EQ(platform::file_paths_of_uri_list("file://localhost/a\r\nfile://x/b\r\nfile:///c", ""),
              (Paths{"/a", "/c"}));
}

} // namespace

// The command-line text and the executable-directory rule.
#include "runtime/core/command_line.h"
#include "runtime/core/start_directory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// join_command_line drops argv[0] and joins the rest with one space each, keeping quotes. An empty
// argument therefore yields two spaces in a row, and an argc of 0 or 1 gives an empty string.
TEST(CommandLine, ArgumentsAfterTheProgramNameAreJoinedWithSingleSpaces) {
    const struct {
        std::vector<std::string> arguments;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{"calc"}, ""},
        {{"calc", "a b", "c"}, "a b c"},
        {{"calc", "\"quoted\"", "", "x"}, "\"quoted\"  x"},
    };
    for (const auto& c : cases) {
        // The copies give writable char* buffers, while argc still comes from the unmodified case.
        std::vector<std::string> copies = c.arguments;
        std::vector<char*> argv;
        for (auto& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(join_command_line(static_cast<int>(c.arguments.size()), argv.data()), c.text)
            << c.arguments.size();
    }
}

// A path is cut at its last "/" or "\", and a lone "/" stays "/". A drive colon is kept, with or
// without a separator after it, but a colon inside a Unix directory is not treated as one. A path
// with neither gives no directory.
TEST(ExecutableDirectory, CutsAtTheLastSeparatorOrJustAfterADriveColon) {
    const struct {
        const char* path;
        std::optional<std::string> directory;
    } cases[] = {
        {"calc.exe", std::nullopt},
        {"", std::nullopt},
        {"C:calc.exe", "C:"},
        {"C:\\calc.exe", "C:"},
        {"C:\\tools\\calc.exe", "C:\\tools"},
        {"/opt/calc/pourcentage", "/opt/calc"},
        {"/opt/a:b/pourcentage", "/opt/a:b"},
        {"/pourcentage", "/"},
        {"dir/", "dir"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(executable_directory(c.path), c.directory) << c.path;
}

} // namespace

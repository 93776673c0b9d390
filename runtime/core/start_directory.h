// The directory the process started in, and moving to the executable's own directory.
#pragma once

#include "runtime/values/string_desc.h"

#include <optional>
#include <string>
#include <string_view>

// The directory part of an executable path: cut at the last '\' or '/' (the separator dropped;
// a path whose only separator is a leading '/' gives the root "/"), or just after the last ':'
// when that comes later (a bare drive such as "C:"). Nothing when the path has none of them.
std::optional<std::string> executable_directory(std::string_view path);

// Records the current directory as the start directory; false when it cannot be read (a
// deleted folder), and then the start directory is empty. Start-up raises error 51 for that
// once the screen is set up, so the error is reported at the first statement.
bool record_start_directory();

// Makes the executable's directory current; a failure leaves the current directory as it is.
void change_to_executable_directory();

// The directory recorded at start-up: a permanent string.
StringDesc* start_directory();

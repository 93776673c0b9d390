// Reads a string value back as a std::string, so that tests compare text.
#pragma once

#include "runtime/values/string_desc.h"

#include <cstddef>
#include <string>

inline std::string text_of(const StringDesc* string) {
    return {reinterpret_cast<const char*>(string->text), static_cast<std::size_t>(string->length)};
}

// Code page 437 and Unicode both ways: cells out to the terminal, typed text back in.
#pragma once

#include <cstdint>
#include <optional>

// The character a code page 437 byte shows (box drawing included; 0 and 255 as a space).
char32_t unicode_of_cp437(uint8_t byte);

// The code page 437 byte that shows a Unicode character; nothing when there is none.
std::optional<uint8_t> cp437_of_unicode(char32_t character);

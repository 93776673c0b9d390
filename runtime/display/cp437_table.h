// The code page 437 table: the Unicode code point of every character byte.
#pragma once

#include <array>
#include <cstdint>

// Codes 32-126 and 128-254 are code page 437 proper; 1-31 and 127 are the graphic symbols the
// built-in fonts draw for them (smiley to down triangle, house); 0 and 255 are blanks and map to
// U+0020 like the space itself.
extern const std::array<uint16_t, 256> cp437_to_unicode;

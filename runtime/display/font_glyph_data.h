// Built-in code page 437 glyph sets, generated from console-data by tools/psf_to_glyph_table.py.
// Do not edit: change the tool and run it again.
#pragma once

#include <array>
#include <cstdint>

// Both sets cover codes 0-255 in code order with one byte per pixel: 0 background, 255
// foreground. A glyph is stored row by row from the top, each row 8 bytes from the left pixel
// to the right one, so glyph c of the 8 x 8 set starts at c x 64 and of the 8 x 16 set at
// c x 128. Glyphs 0, 32 and 255 are blank. This layout is the one every drawing path expects.
inline constexpr std::size_t font8x8_glyph_bytes = 64;
inline constexpr std::size_t font8x16_glyph_bytes = 128;

extern const std::array<uint8_t, 256 * font8x8_glyph_bytes> font8x8_glyphs;
extern const std::array<uint8_t, 256 * font8x16_glyph_bytes> font8x16_glyphs;

// Built-in fonts: their numbers, the per-font metric tables and the working glyph sets.
#pragma once

#include "runtime/display/font_glyph_data.h"

#include <array>
#include <cstdint>
#include <optional>

// Font numbers of the built-in fonts. The wide ones serve 40-column modes: the same glyphs with
// every pixel drawn twice. Numbers 32 and up belong to fonts loaded from files.
inline constexpr uint32_t font_8x8 = 8;
inline constexpr uint32_t font_8x14 = 14;
inline constexpr uint32_t font_8x16 = 16;
inline constexpr uint32_t font_8x8_wide = 9;
inline constexpr uint32_t font_8x14_wide = 15;
inline constexpr uint32_t font_8x16_wide = 17;

inline constexpr std::size_t font_number_count = 49;

// font_flags bits. Every built-in font carries font_flag_builtin. A font without
// font_flag_unicode_text takes its text as single bytes of code page 437.
inline constexpr int32_t font_flag_builtin = 16;
inline constexpr int32_t font_flag_unicode_text = 32;

// The font tables every drawing path reads. Writer: start-up, before the display and window
// threads start. Readers: every thread.
struct FontTables {
    // Metric tables, indexed by font number 0-48 and zero for every font not in use. Start-up
    // fills the six built-in entries; a loaded font fills its own.
    std::array<int32_t, font_number_count> font_char_width{};
    std::array<int32_t, font_number_count> font_char_height{};
    std::array<int32_t, font_number_count> font_flags{};
    // The glyph sets: copies of font8x8_glyphs and font8x16_glyphs made at start-up, same
    // layout. Nothing writes them after start-up.
    std::array<uint8_t, 256 * font8x8_glyph_bytes> working_font8x8_glyphs{};
    std::array<uint8_t, 256 * font8x16_glyph_bytes> working_font8x16_glyphs{};
};

inline FontTables font_tables;

// Start-up, in this order and before the display thread starts: the metric entries of the six
// built-in fonts first, the glyph copies later (with the palettes).
void font_metrics_startup();
void font_glyphs_startup();

// Where a built-in font's glyph for a character code lies in the working glyph sets.
struct BuiltinGlyph {
    const uint8_t* first_row;    // font_char_height rows of 8 bytes each, one byte per pixel
    bool pixels_doubled = false; // wide fonts: each glyph pixel becomes two frame pixels
};

// std::nullopt for a font number that is not one of the six built-in fonts.
std::optional<BuiltinGlyph> builtin_glyph(uint32_t font, uint8_t code);

// Built-in fonts: the metric entries, the start-up copies of the glyph sets and glyph lookup.
#include "runtime/display/font_tables.h"

namespace {

struct BuiltinFont {
    uint32_t number;
    int32_t cell_width;
    int32_t cell_height;
};

constexpr std::array<BuiltinFont, 6> builtin_fonts = {{
    {font_8x8, 8, 8},
    {font_8x14, 8, 14},
    {font_8x16, 8, 16},
    {font_8x8_wide, 16, 8},
    {font_8x14_wide, 16, 14},
    {font_8x16_wide, 16, 16},
}};

// The 14-row font has no set of its own: it is rows 1-14 of each 16-row glyph, dropping the
// top and bottom rows, so its glyphs start one row into the 8 x 16 ones.
constexpr std::size_t font_8x14_first_row_offset = 8;

} // namespace

void font_metrics_startup() {
    for (const BuiltinFont& font : builtin_fonts) {
        font_tables.font_char_width[font.number] = font.cell_width;
        font_tables.font_char_height[font.number] = font.cell_height;
        font_tables.font_flags[font.number] = font_flag_builtin;
    }
}

void font_glyphs_startup() {
    font_tables.working_font8x8_glyphs = font8x8_glyphs;
    font_tables.working_font8x16_glyphs = font8x16_glyphs;
}

std::optional<BuiltinGlyph> builtin_glyph(uint32_t font, uint8_t code) {
    const uint8_t* glyph_8x8 =
        font_tables.working_font8x8_glyphs.data() + code * font8x8_glyph_bytes;
    const uint8_t* glyph_8x16 =
        font_tables.working_font8x16_glyphs.data() + code * font8x16_glyph_bytes;
    switch (font) {
    case font_8x8:
        return BuiltinGlyph{glyph_8x8};
    case font_8x14:
        return BuiltinGlyph{glyph_8x16 + font_8x14_first_row_offset};
    case font_8x16:
        return BuiltinGlyph{glyph_8x16};
    case font_8x8_wide:
        return BuiltinGlyph{glyph_8x8, true};
    case font_8x14_wide:
        return BuiltinGlyph{glyph_8x16 + font_8x14_first_row_offset, true};
    case font_8x16_wide:
        return BuiltinGlyph{glyph_8x16, true};
    default:
        return std::nullopt;
    }
}

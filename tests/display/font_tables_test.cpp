// Built-in font numbers: metric entries filled at start-up, glyph copies and glyph lookup.
#include "runtime/display/font_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FontTables : public ::testing::Test {
  protected:
    // Both start-up routines run once for the whole suite, and no test resets the tables, so every
    // test reads what these two calls filled.
    static void SetUpTestSuite() {
        font_metrics_startup();
        font_glyphs_startup();
    }
};

TEST_F(FontTables, StartupFillsTheSixBuiltInFontsAndLeavesEveryOtherNumberZero) {
    struct Metrics {
        int32_t width, height, flags;
    };
    // Each odd-numbered built-in font is the even one below it with its width doubled from 8 to
    // 16; all six carry flags 16, and any other number expects zeros.
    auto expected = [](std::size_t font) -> Metrics {
        switch (font) {
        case 8:
            return {8, 8, 16};
        case 14:
            return {8, 14, 16};
        case 16:
            return {8, 16, 16};
        case 9:
            return {16, 8, 16};
        case 15:
            return {16, 14, 16};
        case 17:
            return {16, 16, 16};
        default:
            return {0, 0, 0};
        }
    };
    // Every font number below font_number_count is checked, so a stray entry at a number that is
    // not built in also fails.
    for (std::size_t font = 0; font < font_number_count; ++font) {
        Metrics m = expected(font);
        EXPECT_EQ(font_tables.font_char_width[font], m.width) << font;
        EXPECT_EQ(font_tables.font_char_height[font], m.height) << font;
        EXPECT_EQ(font_tables.font_flags[font], m.flags) << font;
        // No built-in font and no unused number carries the Unicode-text flag.
        EXPECT_EQ(font_tables.font_flags[font] & font_flag_unicode_text, 0) << font;
    }
}

TEST_F(FontTables, StartupCopiesBothGlyphSetsByteForByte) {
    EXPECT_TRUE(std::ranges::equal(font_tables.working_font8x8_glyphs, font8x8_glyphs));
    EXPECT_TRUE(std::ranges::equal(font_tables.working_font8x16_glyphs, font8x16_glyphs));
}

TEST_F(FontTables, LookupGivesEachBuiltInFontItsGlyphAddressAndWidthDoubling) {
    const uint8_t* set_8x8 = font_tables.working_font8x8_glyphs.data();
    const uint8_t* set_8x16 = font_tables.working_font8x16_glyphs.data();
    // A glyph's address is the code-0 address plus code times bytes per glyph, at one byte per
    // pixel: font 14, code 65 gives set_8x16 + 8 + 65 * 128, where the 8 skips the top row of the
    // 16-row glyph.
    const struct {
        uint32_t font;
        const uint8_t* glyph_of_code_0;
        std::size_t glyph_bytes;
        bool doubled;
    } cases[] = {
        {8, set_8x8, 64, false}, {14, set_8x16 + 8, 128, false}, {16, set_8x16, 128, false},
        {9, set_8x8, 64, true},  {15, set_8x16 + 8, 128, true},  {17, set_8x16, 128, true},
    };
    for (const auto& c : cases)
        for (int code : {0, 1, 65, 205, 255}) {
            std::optional<BuiltinGlyph> glyph = builtin_glyph(c.font, static_cast<uint8_t>(code));
            ASSERT_TRUE(glyph.has_value()) << c.font;
            EXPECT_EQ(glyph->first_row, c.glyph_of_code_0 + code * c.glyph_bytes)
                << "font " << c.font << " code " << code;
            EXPECT_EQ(glyph->pixels_doubled, c.doubled) << c.font;
        }
}

TEST_F(FontTables, LookupRefusesFontNumbersThatAreNotBuiltIn) {
    // Numbers just beside the built-in ones (7, 10, 13, 18) and larger ones must all be refused.
    for (uint32_t font : {0u, 7u, 10u, 13u, 18u, 32u, 48u, 1000u})
        EXPECT_FALSE(builtin_glyph(font, 'A').has_value()) << font;
}

// The 14-row font is the 16-row glyph without its top and bottom rows: vertical box lines keep
// reaching both edges of the cell so that consecutive rows still join.
TEST_F(FontTables, FourteenRowBoxCharactersStillReachTheTopAndBottomOfTheCell) {
    for (uint8_t code : {179, 186, 197, 206}) {
        const uint8_t* rows = builtin_glyph(font_8x14, code)->first_row;
        const uint8_t* top = rows;
        // Row 13 is the last of the 14 rows, at 8 bytes per row.
        const uint8_t* bottom = rows + 13 * 8;
        EXPECT_TRUE(std::any_of(top, top + 8, [](uint8_t p) { return p != 0; })) << int(code);
        EXPECT_TRUE(std::equal(top, top + 8, bottom)) << int(code);
    }
}

TEST_F(FontTables, FourteenRowLettersKeepTheirWholeShape) {
    // Letters sit in rows 2-12 of the 16-row cell, so dropping rows 0 and 15 loses no pixel.
    for (int code = 'A'; code <= 'Z'; ++code) {
        const uint8_t* rows14 = builtin_glyph(font_8x14, static_cast<uint8_t>(code))->first_row;
        const uint8_t* rows16 = builtin_glyph(font_8x16, static_cast<uint8_t>(code))->first_row;
        // Equal lit-pixel counts across 14 and 16 rows mean rows 0 and 15 of the 16-row glyph held
        // no pixel.
        auto lit = [](const uint8_t* p, int n) { return std::count(p, p + n, 255); };
        EXPECT_EQ(lit(rows14, 14 * 8), lit(rows16, 16 * 8)) << char(code);
    }
}

} // namespace

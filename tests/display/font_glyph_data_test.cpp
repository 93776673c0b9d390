// The built-in glyph sets: layout, blanks and the shapes of a few well-known characters.
#include "runtime/display/font_glyph_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

namespace {

static_assert(font8x8_glyphs.size() == 16384);
static_assert(font8x16_glyphs.size() == 32768);

struct GlyphSet {
    const char* name;
    std::span<const uint8_t> pixels;
    std::size_t rows;

    std::span<const uint8_t> glyph(uint8_t code) const {
        return pixels.subspan(code * rows * 8, rows * 8);
    }
    std::span<const uint8_t> row(uint8_t code, std::size_t y) const {
        return glyph(code).subspan(y * 8, 8);
    }
};

const GlyphSet glyph_sets[] = {
    {"8x8", font8x8_glyphs, 8},
    {"8x16", font8x16_glyphs, 16},
};

bool is_blank(std::span<const uint8_t> pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p == 0; });
}

bool is_full(std::span<const uint8_t> pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p == 255; });
}

std::size_t lit_pixels(std::span<const uint8_t> pixels) {
    return std::count(pixels.begin(), pixels.end(), 255);
}

// Renders a glyph as text so that a failing check shows the shape it saw.
std::string picture(const GlyphSet& set, uint8_t code) {
    std::string text = "\n";
    for (std::size_t y = 0; y < set.rows; ++y) {
        for (uint8_t p : set.row(code, y))
            text += p ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST(FontGlyphData, EveryPixelIsEitherBackgroundOrForeground) {
    for (const GlyphSet& set : glyph_sets)
        EXPECT_TRUE(std::all_of(set.pixels.begin(), set.pixels.end(), [](uint8_t p) {
            return p == 0 || p == 255;
        })) << set.name;
}

TEST(FontGlyphData, NulSpaceAndCode255AreBlankAndPrintableCharactersAreNot) {
    for (const GlyphSet& set : glyph_sets) {
        for (uint8_t code : {0, 32, 255})
            EXPECT_TRUE(is_blank(set.glyph(code))) << set.name << code;
        for (int code = 33; code <= 126; ++code)
            EXPECT_FALSE(is_blank(set.glyph(code))) << set.name << " " << code;
    }
}

TEST(FontGlyphData, CapitalAIsSymmetricAboutItsCentreColumnAndHasACrossbar) {
    for (const GlyphSet& set : glyph_sets) {
        bool has_crossbar = false;
        for (std::size_t y = 0; y < set.rows; ++y) {
            auto row = set.row('A', y);
            // The glyphs are 7 pixels wide with column 7 left as the gap to the next cell.
            for (std::size_t x = 0; x < 7; ++x)
                EXPECT_EQ(row[x], row[6 - x]) << set.name << " row " << y << picture(set, 'A');
            EXPECT_EQ(row[7], 0) << set.name << " row " << y;
            has_crossbar = has_crossbar || lit_pixels(row) == 7;
        }
        EXPECT_TRUE(has_crossbar) << set.name << picture(set, 'A');
    }
}

TEST(FontGlyphData, DoubleHorizontalLineIsTwoSeparateFullRows) {
    for (const GlyphSet& set : glyph_sets) {
        std::vector<std::size_t> full_rows;
        for (std::size_t y = 0; y < set.rows; ++y) {
            auto row = set.row(205, y);
            if (is_full(row))
                full_rows.push_back(y);
            else
                EXPECT_TRUE(is_blank(row)) << set.name << " row " << y << picture(set, 205);
        }
        ASSERT_EQ(full_rows.size(), 2u) << set.name << picture(set, 205);
        EXPECT_EQ(full_rows[1] - full_rows[0], 2u) << set.name << picture(set, 205);
    }
}

TEST(FontGlyphData, VerticalLinesRunThroughEveryRowSoThatCellsJoin) {
    for (const GlyphSet& set : glyph_sets)
        for (uint8_t code : {179, 186}) {
            auto first_row = set.row(code, 0);
            EXPECT_FALSE(is_blank(first_row)) << set.name << picture(set, code);
            for (std::size_t y = 1; y < set.rows; ++y)
                EXPECT_TRUE(
                    std::equal(first_row.begin(), first_row.end(), set.row(code, y).begin()))
                    << set.name << " row " << y << picture(set, code);
        }
}

TEST(FontGlyphData, FullBlockIsFullAndShadesGrowDarkerWithoutBeingSolid) {
    for (const GlyphSet& set : glyph_sets) {
        EXPECT_TRUE(is_full(set.glyph(219))) << set.name;
        std::size_t light = lit_pixels(set.glyph(176));
        std::size_t medium = lit_pixels(set.glyph(177));
        std::size_t dark = lit_pixels(set.glyph(178));
        EXPECT_LT(0u, light) << set.name;
        EXPECT_LT(light, medium) << set.name;
        EXPECT_LT(medium, dark) << set.name;
        EXPECT_LT(dark, set.rows * 8) << set.name;
        // Alternating dots: no two vertically neighbouring pixels of the medium shade agree.
        for (std::size_t y = 1; y < set.rows; ++y)
            for (std::size_t x = 0; x < 8; ++x)
                EXPECT_NE(set.row(177, y)[x], set.row(177, y - 1)[x])
                    << set.name << picture(set, 177);
    }
}

TEST(FontGlyphData, SmileyIsDrawnAtCodeOne) {
    for (const GlyphSet& set : glyph_sets) {
        // A face: an outline whose widest row spans six or more pixels, with the eyes inside.
        std::size_t widest = 0;
        for (std::size_t y = 0; y < set.rows; ++y)
            widest = std::max(widest, lit_pixels(set.row(1, y)));
        EXPECT_GE(widest, 6u) << set.name << picture(set, 1);
        EXPECT_LT(lit_pixels(set.glyph(1)), lit_pixels(set.glyph(2))) << "1 outline, 2 filled";
    }
}

// The 8 x 8 set comes from a code page 865 font; its three codes that differ from code page 437
// were replaced. These checks fail on the code page 865 shapes (o slash, O slash, currency sign).
TEST(FontGlyphData, EightByEightSetHasCodePage437AtTheCodesWhereCodePage865Differs) {
    const GlyphSet& set = glyph_sets[0];

    // 0x9B cent sign: its vertical stroke crosses the top and bottom rows.
    EXPECT_FALSE(is_blank(set.row(0x9B, 0))) << picture(set, 0x9B);
    EXPECT_TRUE(std::ranges::equal(set.row(0x9B, 0), set.row(0x9B, 7))) << picture(set, 0x9B);

    // 0x9D yen sign: left-right symmetric across the whole cell.
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 8; ++x)
            EXPECT_EQ(set.row(0x9D, y)[x], set.row(0x9D, y)[7 - x]) << picture(set, 0x9D);

    // 0xAF right guillemet: the mirror image of the left one at 0xAE.
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 8; ++x)
            EXPECT_EQ(set.row(0xAF, y)[x], set.row(0xAE, y)[7 - x])
                << picture(set, 0xAE) << picture(set, 0xAF);
}

} // namespace

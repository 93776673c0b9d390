// Prints the built-in 8 x 16 glyphs, one line per code: 16 row bytes in hex, top row first,
// bit 7 the left pixel. The end-to-end tests read a captured window back into text with it.
#include "runtime/display/font_glyph_data.h"

#include <cstdio>

int main() {
    constexpr int rows_per_glyph = 16;
    constexpr int pixels_per_row = 8;
    for (int code = 0; code < 256; ++code) {
        for (int row = 0; row < rows_per_glyph; ++row) {
            unsigned bits = 0;
            for (int x = 0; x < pixels_per_row; ++x) {
                const auto index = code * font8x16_glyph_bytes + row * pixels_per_row + x;
                if (font8x16_glyphs[index] != 0) bits |= 0x80u >> x;
            }
            std::printf("%02x", bits);
        }
        std::printf("\n");
    }
}

// The code page 437 table against the system's own converter and the control-code symbols.
#include "runtime/display/cp437_table.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>

namespace {

// Asks glibc's converter what a code page 437 byte is; nullopt when it has no mapping.
std::optional<uint32_t> iconv_code_point(iconv_t converter, uint8_t code) {
    // The converter reads the single input byte and writes one four-byte UTF-32LE unit into out;
    // iconv returning the all-ones size_t value means the byte had no mapping.
    char in[1] = {static_cast<char>(code)};
    unsigned char out[4] = {};
    char* in_ptr = in;
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // The four output bytes are little-endian, so they are joined lowest first: bytes 41 00 00 00
    // give 0x41.
    return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 |
           uint32_t(out[3]) << 24;
}

TEST(FontCp437Table, PrintableCodesAgreeWithTheSystemConverter) {
    iconv_t converter = iconv_open("UTF-32LE", "CP437");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << std::strerror(errno);
    // Codes 0 to 31, 127 and 255 are left out here because the table gives them the glyph symbols
    // and blanks checked in the next test.
    for (int code = 32; code <= 254; ++code) {
        if (code == 127) continue;
        std::optional<uint32_t> expected = iconv_code_point(converter, static_cast<uint8_t>(code));
        ASSERT_TRUE(expected.has_value()) << code;
        EXPECT_EQ(cp437_to_unicode[code], *expected) << "code " << code;
    }
    iconv_close(converter);
}

TEST(FontCp437Table, ControlCodesMapToTheirGlyphSymbolsAndBlanksToSpace) {
    // One symbol for each of codes 1 to 31 in order, so code c sits at index c - 1; the terminator
    // after the last symbol is never read.
    const char32_t symbols[] = U"\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9"
                               U"\u2642\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6"
                               U"\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2"
                               U"\u25BC";
    for (int code = 1; code <= 31; ++code)
        EXPECT_EQ(cp437_to_unicode[code], symbols[code - 1]) << "code " << code;
    // Code 127 has a symbol of its own, while codes 0 and 255 both show as the space U+0020.
    EXPECT_EQ(cp437_to_unicode[127], 0x2302);
    EXPECT_EQ(cp437_to_unicode[0], 0x0020);
    EXPECT_EQ(cp437_to_unicode[255], 0x0020);
}

} // namespace

#!/usr/bin/env python3
"""Turns the console-data PSF fonts into the runtime's built-in code page 437 glyph tables.

The 8 x 16 set is default8x16.psf as it stands (it is in code page 437 order). The 8 x 8 set is
cp865-8x8.psf, whose code page differs from 437 at three codes (0x9B, 0x9D, 0xAF); those three
take the glyph that cp850-8x8.psf holds for the code page 437 character (cent, yen and right
guillemet sit at 0xBD, 0xBE and 0xAF there).

Run once when the data changes; the build uses the committed output only:
    apt-get install console-data
    python3 tools/psf_to_glyph_table.py                 # writes runtime/display/font_glyph_data.*
    python3 tools/psf_to_glyph_table.py --preview 65 205 # also prints glyphs as text
"""

import argparse
import gzip
import pathlib
import struct
import sys

GLYPH_COUNT = 256
GLYPH_WIDTH = 8
PSF1_MAGIC = b"\x36\x04"
PSF2_MAGIC = b"\x72\xb5\x4a\x86"
PSF1_MODE_512 = 0x01
PSF1_MODE_HAS_TABLE = 0x02
PSF2_FLAG_HAS_TABLE = 0x01

REPO_ROOT = pathlib.Path(__file__).resolve().parent.parent
TOOL_NAME = "tools/psf_to_glyph_table.py"

# Code page 437 in the form the runtime uses: the graphic symbols for 1-31 and 127.
CONTROL_SYMBOLS = [
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_code_point(code):
    if 1 <= code <= 31:
        return CONTROL_SYMBOLS[code - 1]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


class PsfFont:
    """Glyph rows (one byte per 8-pixel row) and, when the file has one, its unicode table."""

    def __init__(self, height, glyphs, unicode_table):
        self.height = height
        self.glyphs = glyphs  # list of bytes objects, `height` bytes each
        self.unicode_table = unicode_table  # list of sets of code points, or None


def read_psf(path):
    data = path.read_bytes()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == PSF1_MAGIC:
        return parse_psf1(data, path)
    if data[:4] == PSF2_MAGIC:
        return parse_psf2(data, path)
    sys.exit(f"{path}: not a PSF font")


def parse_psf1(data, path):
    mode, height = data[2], data[3]
    count = 512 if mode & PSF1_MODE_512 else 256
    glyph_end = 4 + count * height
    glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
    table = None
    if mode & PSF1_MODE_HAS_TABLE:
        table = []
        entries = struct.unpack_from(f"<{(len(data) - glyph_end) // 2}H", data, glyph_end)
        current, in_sequence = set(), False
        for value in entries:
            if value == 0xFFFF:
                table.append(current)
                current, in_sequence = set(), False
            elif value == 0xFFFE:
                in_sequence = True  # sequences name combined characters; single ones suffice
            elif not in_sequence:
                current.add(value)
        if len(table) != count:
            sys.exit(f"{path}: unicode table has {len(table)} entries for {count} glyphs")
    return PsfFont(height, glyphs, table), GLYPH_WIDTH


def parse_psf2(data, path):
    _, _, header_size, flags, count, glyph_size, height, width = struct.unpack_from("<4sIIIIIII", data)
    row_bytes = (width + 7) // 8
    if row_bytes * height != glyph_size:
        sys.exit(f"{path}: glyph size {glyph_size} does not match {width} x {height}")
    glyphs = [
        data[header_size + i * glyph_size : header_size + (i + 1) * glyph_size][::row_bytes]
        for i in range(count)
    ]
    table = None
    if flags & PSF2_FLAG_HAS_TABLE:
        table = []
        raw = data[header_size + count * glyph_size :]
        for entry in raw.split(b"\xff")[:count]:
            singles = entry.split(b"\xfe")[0]
            table.append({ord(ch) for ch in singles.decode("utf-8")})
    return PsfFont(height, glyphs, table), width


def load(path, expected_height):
    font, width = read_psf(path)
    if width != GLYPH_WIDTH or font.height != expected_height:
        sys.exit(f"{path}: {width} x {font.height} glyphs, expected 8 x {expected_height}")
    if len(font.glyphs) < GLYPH_COUNT:
        sys.exit(f"{path}: only {len(font.glyphs)} glyphs")
    # A 512-glyph font keeps its code page in the first 256 glyphs.
    font.glyphs = font.glyphs[:GLYPH_COUNT]
    if font.unicode_table is not None:
        font.unicode_table = font.unicode_table[:GLYPH_COUNT]
    return font


def check_code_page_437_order(font, path):
    """Every glyph must list its code page 437 character (0 and 255 are blanks, not checked)."""
    if font.unicode_table is None:
        return
    wrong = [
        code
        for code in range(1, 255)
        if cp437_code_point(code) not in font.unicode_table[code]
    ]
    if wrong:
        sys.exit(f"{path}: not in code page 437 order at codes {[hex(c) for c in wrong]}")


def build_8x8_set(fonts_dir):
    base = load(fonts_dir / "cp865-8x8.psf.gz", 8)
    donor = load(fonts_dir / "cp850-8x8.psf.gz", 8)
    glyphs = list(base.glyphs)
    for code in range(128, 256):
        wanted = bytes([code]).decode("cp437")
        if bytes([code]).decode("cp865") != wanted:
            glyphs[code] = donor.glyphs[wanted.encode("cp850")[0]]
    return glyphs


def build_8x16_set(fonts_dir):
    path = fonts_dir / "default8x16.psf.gz"
    font = load(path, 16)
    check_code_page_437_order(font, path)
    return font.glyphs


def check_blanks(glyphs, name):
    for code in (0, 32, 255):
        if any(glyphs[code]):
            sys.exit(f"{name}: glyph {code} is not blank")


def glyph_as_text(rows):
    return ["".join("#" if row & (0x80 >> x) else "." for x in range(GLYPH_WIDTH)) for row in rows]


def print_preview(codes, sets):
    for code in codes:
        print(f"glyph {code} (0x{code:02X}, U+{cp437_code_point(code):04X})")
        columns = [glyph_as_text(glyphs[code]) for glyphs in sets]
        for line in range(max(len(c) for c in columns)):
            print("   ".join(c[line] if line < len(c) else " " * GLYPH_WIDTH for c in columns))
        print()


def glyph_comment(code):
    if code in (0, 32, 255):
        return f"0x{code:02X} blank"
    point = cp437_code_point(code)
    # A backslash ending a comment line would splice the next line into the comment.
    shown = "" if chr(point) == "\\" else f" {chr(point)}"
    return f"0x{code:02X} U+{point:04X}{shown}"


def rows_array(name, glyphs, height):
    lines = [f"constexpr std::array<uint8_t, {GLYPH_COUNT * height}> {name} = {{"]
    for code, rows in enumerate(glyphs):
        lines.append("    " + ", ".join(f"0x{r:02X}" for r in rows) + f", // {glyph_comment(code)}")
    lines.append("};")
    return "\n".join(lines)


HEADER = """\
// Built-in code page 437 glyph sets, generated from console-data by {tool}.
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
"""

SOURCE = """\
// Built-in code page 437 glyph sets, generated from console-data by {tool}.
// Do not edit: change the tool and run it again.
#include "runtime/display/font_glyph_data.h"

#include <cstddef>

namespace {{

// The sets as the PSF files hold them: one byte per glyph row, bit 7 the leftmost pixel.
// clang-format off
{rows_8x8}

{rows_8x16}
// clang-format on

template <std::size_t row_count>
constexpr std::array<uint8_t, row_count * 8>
one_byte_per_pixel(const std::array<uint8_t, row_count>& packed_rows) {{
    std::array<uint8_t, row_count * 8> pixels{{}};
    for (std::size_t row = 0; row < row_count; ++row)
        for (std::size_t x = 0; x < 8; ++x)
            pixels[row * 8 + x] = (packed_rows[row] & (0x80 >> x)) ? 255 : 0;
    return pixels;
}}

}} // namespace

constexpr std::array<uint8_t, 256 * font8x8_glyph_bytes> font8x8_glyphs =
    one_byte_per_pixel(font8x8_rows);
constexpr std::array<uint8_t, 256 * font8x16_glyph_bytes> font8x16_glyphs =
    one_byte_per_pixel(font8x16_rows);
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts-dir", type=pathlib.Path, default="/usr/share/consolefonts")
    parser.add_argument("--out-dir", type=pathlib.Path, default=REPO_ROOT / "runtime/display")
    parser.add_argument("--preview", type=int, nargs="*", default=[], metavar="CODE",
                        help="print these glyphs of both sets as text")
    args = parser.parse_args()

    set_8x8 = build_8x8_set(args.fonts_dir)
    set_8x16 = build_8x16_set(args.fonts_dir)
    check_blanks(set_8x8, "8 x 8 set")
    check_blanks(set_8x16, "8 x 16 set")
    print_preview(args.preview, [set_8x8, set_8x16])

    (args.out_dir / "font_glyph_data.h").write_text(HEADER.format(tool=TOOL_NAME), encoding="utf-8")
    (args.out_dir / "font_glyph_data.cpp").write_text(
        SOURCE.format(
            tool=TOOL_NAME,
            rows_8x8=rows_array("font8x8_rows", set_8x8, 8),
            rows_8x16=rows_array("font8x16_rows", set_8x16, 16),
        ),
        encoding="utf-8",
    )


if __name__ == "__main__":
    main()

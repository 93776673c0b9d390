// Text frames: cells drawn from the built-in glyphs, blink, the cursor, incremental redraw.
#include "runtime/core/control.h"
#include "runtime/core/errors.h"
#include "runtime/display/detail/frame_builder_parts.h"
#include "runtime/display/font_tables.h"
#include "runtime/display/frame_builder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace frame_builder_parts {
namespace {

// Cells are kept as 16-bit values; on this little-endian target that is the page's own layout,
// the character in the low byte and the attribute in the high byte.
constexpr uint16_t attribute_blink_bit = 0x8000;

struct CursorCell {
    int32_t column;
    int32_t row;
    bool operator==(const CursorCell&) const = default;
};

struct CursorRows {
    int32_t first;
    int32_t last; // inclusive; first > last draws nothing
};

// The cell rows a cursor of scan lines start..end covers in a cell of cell_height rows, after
// the rules of the PC's cursor emulation. "n bottom rows" end at the last row of the cell,
// except in 16-row cells where they end one row higher (row 14).
CursorRows cursor_rows(int32_t start, int32_t end, int32_t cell_height) {
    const int32_t last_row = cell_height - 1;
    const int32_t bottom = last_row == 15 ? 14 : last_row;
    const auto bottom_rows = [bottom](int32_t count) {
        return CursorRows{bottom - count + 1, bottom};
    };
    if (end == 0) return start == 0 ? CursorRows{0, 0} : CursorRows{1, 0};
    if (end < start) return {end, last_row};
    if (start == end) return start <= 3 ? CursorRows{start, start} : bottom_rows(1);
    if (start >= 3) {
        if (end - start == 1) return bottom_rows(2);
        if (end - start == 2) return bottom_rows(3);
        return {last_row - cell_height / 2 + 1, last_row};
    }
    if (start <= 1) return end <= 3 ? CursorRows{start, end} : CursorRows{start, last_row};
    if (end == 3) return {2, 3};
    if (end == 4) return bottom_rows(3);
    return {2, last_row};
}

// Everything one text frame is drawn with.
struct TextFrame {
    uint32_t* pixels;
    int32_t frame_width;
    int32_t cell_width;
    int32_t cell_height;
    const uint8_t* glyph_0;      // first row of glyph 0 in the font
    std::ptrdiff_t glyph_stride; // bytes from one glyph to the next
    bool pixels_doubled;
    bool blink_mode;
    int32_t phase;
    bool cursor_visible;
    CursorRows cursor;
    CursorCell cursor_cell;
};

// Glyph rows are 8 bytes, 0 for a background pixel and non-zero for a foreground one. A row
// is drawn as out = foreground ^ ((foreground ^ background) & background_mask), the masks
// widened from the glyph bytes, four pixels per 128-bit store.
#if defined(__SSE2__)
struct RowColours {
    __m128i foreground;
    __m128i difference; // foreground ^ background
    RowColours(uint32_t fg, uint32_t bg)
        : foreground(_mm_set1_epi32(static_cast<int>(fg))),
          difference(_mm_set1_epi32(static_cast<int>(fg ^ bg))) {}
};

inline __m128i background_byte_masks(const uint8_t* glyph_row) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyph_row));
    return _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
}

inline void store_pixels(uint32_t* out, __m128i background_mask, const RowColours& colours) {
    const __m128i pixels =
        _mm_xor_si128(colours.foreground, _mm_and_si128(colours.difference, background_mask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
}

inline void draw_glyph_row(uint32_t* out, const uint8_t* glyph_row, const RowColours& colours) {
    const __m128i bytes = background_byte_masks(glyph_row);
    const __m128i words = _mm_unpacklo_epi8(bytes, bytes);
    store_pixels(out, _mm_unpacklo_epi16(words, words), colours);
    store_pixels(out + 4, _mm_unpackhi_epi16(words, words), colours);
}

inline void draw_wide_glyph_row(uint32_t* out, const uint8_t* glyph_row,
                                const RowColours& colours) {
    const __m128i bytes = background_byte_masks(glyph_row);
    const __m128i words = _mm_unpacklo_epi8(bytes, bytes);
    const __m128i pixels_0_3 = _mm_unpacklo_epi16(words, words);
    const __m128i pixels_4_7 = _mm_unpackhi_epi16(words, words);
    store_pixels(out, _mm_unpacklo_epi32(pixels_0_3, pixels_0_3), colours);
    store_pixels(out + 4, _mm_unpackhi_epi32(pixels_0_3, pixels_0_3), colours);
    store_pixels(out + 8, _mm_unpacklo_epi32(pixels_4_7, pixels_4_7), colours);
    store_pixels(out + 12, _mm_unpackhi_epi32(pixels_4_7, pixels_4_7), colours);
}
#else
struct RowColours {
    uint32_t foreground;
    uint32_t background;
    RowColours(uint32_t fg, uint32_t bg) : foreground(fg), background(bg) {}
};

inline void draw_glyph_row(uint32_t* out, const uint8_t* glyph_row, const RowColours& colours) {
    for (int x = 0; x < 8; ++x)
        out[x] = glyph_row[x] != 0 ? colours.foreground : colours.background;
}

inline void draw_wide_glyph_row(uint32_t* out, const uint8_t* glyph_row,
                                const RowColours& colours) {
    for (int x = 0; x < 8; ++x)
        out[2 * x] = out[2 * x + 1] = glyph_row[x] != 0 ? colours.foreground : colours.background;
}
#endif

void draw_cell(const TextFrame& frame, int32_t column, int32_t row, uint16_t cell) {
    const uint8_t character = cell & 0xFF;
    const uint8_t attribute = cell >> 8;
    uint32_t foreground_index = attribute & 0x0F;
    uint32_t background_index = attribute >> 4;
    if (frame.blink_mode) {
        background_index &= 7;
        if ((attribute & 0x80) != 0 && frame.phase == 1) foreground_index = background_index;
    }
    const RowColours colours(builder_memory.kept_palette[foreground_index],
                             builder_memory.kept_palette[background_index]);
    uint32_t* cell_origin =
        frame.pixels + static_cast<std::ptrdiff_t>(row) * frame.cell_height * frame.frame_width +
        column * frame.cell_width;
    const uint8_t* glyph = frame.glyph_0 + character * frame.glyph_stride;
    uint32_t* out = cell_origin;
    for (int32_t y = 0; y < frame.cell_height; ++y, glyph += 8, out += frame.frame_width) {
        if (frame.pixels_doubled)
            draw_wide_glyph_row(out, glyph, colours);
        else
            draw_glyph_row(out, glyph, colours);
    }
    if (!frame.cursor_visible || frame.phase != 1 ||
        !(frame.cursor_cell == CursorCell{column, row}))
        return;
    const uint32_t cursor_colour = builder_memory.kept_palette[attribute & 0x0F];
    const int32_t last = std::min(frame.cursor.last, frame.cell_height - 1);
    for (int32_t y = frame.cursor.first; y <= last; ++y) {
        uint32_t* cursor_row = cell_origin + static_cast<std::ptrdiff_t>(y) * frame.frame_width;
        std::fill(cursor_row, cursor_row + frame.cell_width, cursor_colour);
    }
}

// The cell the cursor is drawn in: the cursor position, or the start of the next row while a
// newline is owed after a bare locate.
CursorCell cursor_cell_of(ImageRecord& page, int32_t rows) {
    CursorCell cell{load_relaxed(page.cursor_col) - 1, load_relaxed(page.cursor_row) - 1};
    if (load_relaxed(page.pending_newline) == 2 && cell.row != rows - 1) {
        cell.column = 0;
        ++cell.row;
    }
    return cell;
}

// Copies the newest finished frame into the slot; false when there is none of the same size.
bool copy_previous_frame(FrameSlot& slot) {
    const FrameSlot* previous = newest_finished_slot();
    if (previous == nullptr || previous->width != slot.width || previous->height != slot.height)
        return false;
    std::memcpy(slot.pixels, previous->pixels,
                static_cast<std::size_t>(slot.width) * slot.height * sizeof(uint32_t));
    slot.based_on_order = previous->order;
    return true;
}

// The text rows a frame redrew, first to last; empty while none was.
struct RedrawnRows {
    int32_t first = -1;
    int32_t last = -1;
    void add(int32_t row) {
        if (first < 0) first = row;
        last = row;
    }
};

} // namespace

bool build_text_frame(ImageRecord& page, FrameSlot& slot) {
    const int32_t columns = page.width;
    const int32_t rows = page.height;
    const std::size_t cell_count = static_cast<std::size_t>(columns) * rows;
    bool incremental = runtime_control.frame_compare_valid.load() != 0;
    if (builder_memory.kept_cells.size() != cell_count) {
        builder_memory.kept_cells.assign(cell_count, 0);
        incremental = false;
    }
    if (frame_builder_words.software_layer_order.load() == 0 && incremental) return false;

    std::array<uint32_t, 256> palette;
    copy_shared_bytes(reinterpret_cast<uint8_t*>(palette.data()),
                      reinterpret_cast<uint8_t*>(page.palette), sizeof palette);
    if (!incremental || palette != builder_memory.kept_palette) {
        builder_memory.kept_palette = palette;
        incremental = false;
    }

    builder_memory.page_cells.resize(cell_count);
    copy_shared_bytes(reinterpret_cast<uint8_t*>(builder_memory.page_cells.data()), page.pixels,
                      cell_count * 2);
    const int32_t phase = frame_builder_words.blink_phase.load();
    const CursorCell cursor = cursor_cell_of(page, rows);
    const CursorCell prev_cursor{builder_memory.prev_cursor_column, builder_memory.prev_cursor_row};
    const bool phase_changed = phase != builder_memory.prev_phase;
    const bool cursor_moved = !(cursor == prev_cursor);
    const bool cursor_visible = load_relaxed(page.cursor_visible) != 0;
    // A hidden cursor looks the same in either phase.
    const bool cursor_changed = cursor_moved ||
                                cursor_visible != builder_memory.prev_cursor_visible ||
                                (phase_changed && cursor_visible);
    if (incremental && !phase_changed && !cursor_changed &&
        builder_memory.page_cells == builder_memory.kept_cells)
        return false;
    const auto unchanged = [&](int32_t column, int32_t row) {
        const std::size_t index = static_cast<std::size_t>(row) * columns + column;
        const uint16_t cell = builder_memory.page_cells[index];
        if (cell != builder_memory.kept_cells[index]) return false;
        const CursorCell here{column, row};
        return !(((cell & attribute_blink_bit) != 0 && phase_changed) ||
                 (here == cursor && cursor_changed) || (here == prev_cursor && cursor_moved));
    };
    // Most turns of the blink phase change nothing: the previous frame is not even copied.
    const auto nothing_changed = [&] {
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column)
                if (!unchanged(column, row)) return false;
        return true;
    };
    if (incremental && nothing_changed()) {
        builder_memory.prev_phase = phase;
        builder_memory.prev_cursor_visible = cursor_visible;
        return false;
    }

    const uint32_t font = page.font;
    const BuiltinGlyph glyph_0 = *builtin_glyph(font, 0);
    const int32_t cell_width = font_tables.font_char_width[font];
    const int32_t cell_height = font_tables.font_char_height[font];
    fit_slot(slot, columns * cell_width, rows * cell_height);
    const TextFrame frame{
        .pixels = slot.pixels,
        .frame_width = columns * cell_width,
        .cell_width = cell_width,
        .cell_height = cell_height,
        .glyph_0 = glyph_0.first_row,
        .glyph_stride = builtin_glyph(font, 1)->first_row - glyph_0.first_row,
        .pixels_doubled = glyph_0.pixels_doubled,
        .blink_mode = runtime_control.blink_mode.load() == BlinkMode::blink,
        .phase = phase,
        .cursor_visible = cursor_visible,
        .cursor = cursor_rows(load_relaxed(page.cursor_start), load_relaxed(page.cursor_end),
                              cell_height),
        .cursor_cell = cursor,
    };
    if (incremental && !copy_previous_frame(slot)) {
        alert_text("Text Screen Update: Failed to locate previous frame's data for comparison");
        incremental = false;
    }

    RedrawnRows redrawn;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * columns + column;
            const uint16_t cell = builder_memory.page_cells[index];
            if (incremental && unchanged(column, row)) continue;
            builder_memory.kept_cells[index] = cell;
            draw_cell(frame, column, row, cell);
            redrawn.add(row);
        }
    }
    builder_memory.prev_phase = phase;
    builder_memory.prev_cursor_visible = cursor_visible;
    builder_memory.prev_cursor_column = cursor.column;
    builder_memory.prev_cursor_row = cursor.row;
    slot.changed_first_row = incremental ? redrawn.first * cell_height : 0;
    slot.changed_row_count =
        incremental ? (redrawn.last - redrawn.first + 1) * cell_height : slot.height;
    if (!incremental) slot.based_on_order = 0;
    return true;
}

} // namespace frame_builder_parts

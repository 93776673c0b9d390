// Clearing, cursor positioning, the scrolling region, the text size and the cursor queries.
#include "runtime/screen/screen_control.h"

#include "runtime/core/control.h"
#include "runtime/core/conventional_memory.h"
#include "runtime/core/errors.h"
#include "runtime/screen/pages.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Cursor scan lines accepted by cursor_locate run 0 to 31; the unsigned cast there also turns a
// negative value into one above 31, so it fails the same check.
constexpr uint32_t largest_scan_line = 31;
constexpr int32_t largest_text_side = 32767; // rows and columns live in 16-bit signed fields
constexpr int32_t largest_printer_width = 255;
// The size that cursor_locate grows the untouched start-up screen to when it is asked for a row
// below the scrolling region.
constexpr int32_t switch_columns = 80;
constexpr int32_t switch_rows = 50;
// 80 columns by 25 rows, 2 bytes per cell (character and attribute), which is 4000 bytes: the
// start-up text that switch_to_80_by_50 saves and puts back.
constexpr size_t startup_page_bytes = 80 * 25 * 2;

// Module thread only, like every screen operation.
int32_t printer_line_width = 80;

bool error_pending() {
    return runtime_control.pending_error.load() != 0;
}

void illegal_call() {
    raise_error(error_number::illegal_function_call);
}

// Rows are 1-based and inclusive. The fill starts at column 1 of first_row and runs for rows *
// width cells, so it covers whole rows because rows lie one after another in storage. For example,
// rows 3 to 5 of an 80-column page are 240 cells.
void fill_text_rows(ImageRecord& page, int32_t first_row, int32_t last_row, TextCell cell) {
    const auto rows = static_cast<size_t>(last_row - first_row + 1);
    fill_shared_cells(text_cell_at(page, first_row, 1),
                      static_cast<uint16_t>(cell.character | cell.attribute << 8),
                      rows * page.width);
}

void fill_pixel_rect(ImageRecord& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     uint32_t colour) {
    // Clipping to the page: a rectangle wholly off the page leaves y1 > y2 or x1 > x2, and nothing
    // is drawn.
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min<int32_t>(x2, page.width - 1), y2 = std::min<int32_t>(y2, page.height - 1);
    for (int32_t y = y1; y <= y2; ++y) {
        uint8_t* row = page.pixels + static_cast<size_t>(y) * page.width * page.bytes_per_pixel;
        for (int32_t x = x1; x <= x2; ++x) {
            // Four-byte pixels take the whole colour; otherwise only the colour's low byte is
            // stored.
            if (page.bytes_per_pixel == 4)
                copy_shared_bytes_into(row + x * 4, reinterpret_cast<const uint8_t*>(&colour), 4);
            else
                store_shared(row[x], static_cast<uint8_t>(colour));
        }
    }
}

// Method 0 fills the whole page, and method 2 fills the pixel rows under the text scrolling
// region. Method 1 and no method both fill the graphics viewport. For example, a region of rows 1
// to 25 with 16-pixel cells fills y 0 to 399.
void clear_pixel_page(ImageRecord& page, std::optional<int32_t> method, uint32_t fill) {
    GraphicsState& state = page.graphics;
    if (method == 0) {
        fill_pixel_rect(page, 0, 0, page.width - 1, page.height - 1, fill);
    } else if (method == 2) {
        const int32_t cell_height = font_cell_height(page.font);
        fill_pixel_rect(page, 0, (page.view_top - 1) * cell_height, page.width - 1,
                        page.view_bottom * cell_height - 1, fill);
        // Method 2 leaves the last graphics point where it was.
        return;
    } else {
        fill_pixel_rect(page, state.view_x1, state.view_y1, state.view_x2, state.view_y2, fill);
    }
    // After the other methods, the last point goes to the centre of the graphics viewport.
    state.last_x = static_cast<float>(state.view_x1 + state.view_x2) / 2;
    state.last_y = static_cast<float>(state.view_y1 + state.view_y2) / 2;
}

// Rebuilds the start-up screen as 80 x 50, keeping its 25 rows of text and its colours.
void switch_to_80_by_50() {
    // Taken before screen_width, because the rebuild fills all of video memory with blanks. The
    // saved bytes are then stored back from the start of page 0, where at 80 columns they land as
    // rows 1 to 25 again.
    uint8_t saved[startup_page_bytes];
    uint8_t* video = conventional_memory + video_memory_offset;
    std::memcpy(saved, video, sizeof saved);
    const uint32_t foreground = write_page().fg_color;
    const uint32_t background = write_page().bg_color;
    // screen_width gives 80 x 50 a font of 8 through font_for_text_size.
    screen_width(0, switch_columns, switch_rows, width_columns_given | width_rows_given);
    copy_shared_bytes_into(video, saved, sizeof saved);
    write_page().fg_color = foreground;
    write_page().bg_color = background;
}

bool in_range(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// Copies the cursor's visibility and scan lines to every valid screen page from table index 2 on,
// so each screen page carries the same cursor shape.
void copy_cursor_shape_to_screen_pages(const ImageRecord& source) {
    for (int32_t index = 2; index < image_table_count(); ++index) {
        ImageRecord& page = *image_record(index);
        if (!page.valid || !(page.ownership & is_screen_page)) continue;
        store_shared(page.cursor_visible, source.cursor_visible);
        store_shared(page.cursor_start, source.cursor_start);
        store_shared(page.cursor_end, source.cursor_end);
    }
}

// 25 rows give 16, 43 rows give 14, and 50 rows give 8; 40 columns or fewer add 1. For example, 40
// x 25 gives 17 and 80 x 50 gives 8.
int32_t font_for_text_size(int32_t columns, int32_t rows) {
    const int32_t font = rows <= 42 ? 16 : rows <= 49 ? 14 : 8;
    return columns <= 40 ? font + 1 : font;
}

} // namespace

void screen_clear(int32_t method, int32_t colour, uint32_t given) {
    if (error_pending()) return;
    ImageRecord& page = write_page();
    const bool method_given = given & clear_method_given;
    const bool colour_given = given & clear_colour_given;
    // The unsigned cast makes a negative colour larger than any mask, so it is rejected too. Every
    // check runs before anything is stored.
    if ((colour_given && static_cast<uint32_t>(colour) > page.mask) ||
        (method_given && !in_range(method, 0, 2))) {
        illegal_call();
        return;
    }
    const uint32_t fill = colour_given ? static_cast<uint32_t>(colour) : page.bg_color;
    // Every method homes the cursor, method 1 included, even though method 1 fills nothing.
    store_shared(page.cursor_row, page.view_top);
    store_shared<int16_t>(page.cursor_col, 1);
    // The cursor was moved on purpose: a newline owed by the last print is void.
    store_shared<uint8_t>(page.pending_newline, 0);
    page.graphics.turtle_angle = 0;
    page.graphics.turtle_scale = 1.0;
    const std::optional<int32_t> chosen = method_given ? std::optional(method) : std::nullopt;
    // Pixel pages take the same method with clear_pixel_page, which keeps its own rules for each
    // method.
    if (!page.text) {
        clear_pixel_page(page, chosen, fill);
        return;
    }
    const TextCell blank{blank_character, text_attribute(page.fg_color, fill)};
    // The text cases are: 0 fills every row, 1 fills nothing, 2 fills the scrolling region, and no
    // method fills the region and then the page's last row as well.
    if (chosen == 0) {
        fill_text_rows(page, 1, page.height, blank);
    } else if (chosen != 1) {
        fill_text_rows(page, page.view_top, page.view_bottom, blank);
        if (!chosen) fill_text_rows(page, page.height, page.height, blank);
    }
}

void cursor_locate(int32_t row, int32_t column, int32_t visible, int32_t first_scan_line,
                   int32_t last_scan_line, uint32_t given) {
    if (error_pending()) return;
    const bool row_given = given & locate_row_given;
    const bool column_given = given & locate_column_given;
    if (row_given) {
        const ImageRecord& page = write_page();
        const int32_t rows = text_rows(page);
        // A row below the region is still allowed when it is the page's last row.
        const bool outside_region = row > page.view_bottom && row != rows;
        // Otherwise a row below the region is allowed only on the untouched start-up screen,
        // within 50 rows and, if a column is given, within 80 columns. For example, LOCATE 40
        // there rebuilds the screen as 80 x 50 first.
        const bool may_switch = startup_screen_untouched() && row <= switch_rows &&
                                (!column_given || in_range(column, 1, switch_columns));
        if (row < page.view_top || (outside_region && !may_switch)) {
            illegal_call();
            return;
        }
        if (outside_region) {
            switch_to_80_by_50();
            set_startup_screen_untouched(false);
        }
    }
    // The write page is taken again here because switch_to_80_by_50 has rebuilt the pages. The
    // column check then uses the new width.
    ImageRecord& page = write_page();
    if ((column_given && !in_range(column, 1, text_columns(page))) ||
        ((given & locate_visible_given) && static_cast<uint32_t>(visible) > 1) ||
        ((given & locate_first_line_given) &&
         static_cast<uint32_t>(first_scan_line) > largest_scan_line) ||
        ((given & locate_last_line_given) &&
         static_cast<uint32_t>(last_scan_line) > largest_scan_line)) {
        illegal_call();
        return;
    }
    if (row_given) store_shared(page.cursor_row, static_cast<int16_t>(row));
    if (column_given) store_shared(page.cursor_col, static_cast<int16_t>(column));
    // Any explicit coordinate voids an owed newline; with neither coordinate given, an owed
    // newline is changed to 2.
    if (row_given || column_given)
        store_shared<uint8_t>(page.pending_newline, 0);
    else if (page.pending_newline)
        store_shared<uint8_t>(page.pending_newline, 2);
    const uint32_t shape_given =
        locate_visible_given | locate_first_line_given | locate_last_line_given;
    if (!(given & shape_given)) return;
    if (given & locate_visible_given)
        store_shared(page.cursor_visible, static_cast<uint8_t>(visible != 0));
    if (given & locate_first_line_given)
        store_shared(page.cursor_start, static_cast<uint8_t>(first_scan_line));
    if (given & locate_last_line_given)
        store_shared(page.cursor_end, static_cast<uint8_t>(last_scan_line));
    // The shape is spread only from a screen page, so every screen page keeps it.
    if (page.ownership & is_screen_page) copy_cursor_shape_to_screen_pages(page);
}

void text_view_set(int32_t top, int32_t bottom, bool given) {
    if (error_pending()) return;
    ImageRecord& page = write_page();
    const int32_t rows = text_rows(page);
    // Arguments must satisfy 1 <= top <= bottom <= rows. For example, with 25 rows, a region of 5
    // to 30 is rejected.
    if (given && !(1 <= top && top <= bottom && bottom <= rows)) {
        illegal_call();
        return;
    }
    // Without arguments the region becomes rows 1 to the last row.
    page.view_top = static_cast<int16_t>(given ? top : 1);
    page.view_bottom = static_cast<int16_t>(given ? bottom : rows);
    store_shared(page.cursor_row, page.view_top);
    store_shared<int16_t>(page.cursor_col, 1);
    store_shared<uint8_t>(page.pending_newline, 0);
}

void screen_width(int32_t device, int32_t columns, int32_t rows, uint32_t given) {
    if (error_pending()) return;
    const bool columns_given = given & width_columns_given;
    const bool rows_given = given & width_rows_given;
    // Any device other than the screen is accepted only as the printer, with a column count of 1
    // to 255 and no rows. For example, a printer width of 132 is stored; giving rows raises the
    // error.
    if (device != 0) {
        if (device == printer_device && columns_given && !rows_given &&
            in_range(columns, 1, largest_printer_width))
            printer_line_width = columns;
        else
            illegal_call();
        return;
    }
    // Cleared before the checks, so even a rejected screen width ends the start-up screen's
    // untouched state.
    set_startup_screen_untouched(false);
    const ImageRecord& page = write_page();
    // Pixel screens keep their size: this runtime only shows text screens.
    if ((!columns_given && !rows_given) || !page.text ||
        (columns_given && !in_range(columns, 1, largest_text_side)) ||
        (rows_given && !in_range(rows, 1, largest_text_side))) {
        illegal_call();
        return;
    }
    // A side that is not given keeps the page's current value. For example, a width of 40 on an 80
    // x 25 page gives 40 x 25 with font 17.
    if (!columns_given) columns = page.width;
    if (!rows_given) rows = page.height;
    const int32_t font = font_for_text_size(columns, rows);
    // The same size and font leave the screen as it is, and its pages keep their contents.
    if (columns == page.width && rows == page.height && static_cast<uint32_t>(font) == page.font)
        return;
    // The size is stored first. The mode call then sees a pending size request, so it rebuilds the
    // text screen even when the mode is unchanged.
    screen_request_text_size(columns, rows, font);
    screen_set_mode(text_mode, 0, 0, screen_mode_given);
}

int32_t printer_line_width_get() {
    return printer_line_width;
}

int32_t cursor_row_get() {
    const ImageRecord& page = write_page();
    // With a newline owed, the next character goes on the following row. At the region's bottom
    // the row stays at view_bottom, because the region will scroll. For example, with cursor_row
    // 25 and view_bottom 25 the result is 25.
    if (!page.pending_newline) return page.cursor_row;
    return page.cursor_row + 1 <= page.view_bottom ? page.cursor_row + 1 : page.view_bottom;
}

int32_t cursor_col_get() {
    const ImageRecord& page = write_page();
    // An owed newline puts the next character in column 1.
    return page.pending_newline ? 1 : page.cursor_col;
}

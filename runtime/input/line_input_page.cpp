// The page under the line being typed: the two copies taken at the start and the rebuild of
// the line from them after a refused key or a Backspace.
#include "runtime/core/errors.h"
#include "runtime/input/detail/line_input_parts.h"
#include "runtime/screen/pages.h"
#include "runtime/screen/shared_cells.h"
#include "runtime/screen/text_output.h"
#include "runtime/values/string_desc.h"

namespace {

constexpr int32_t snapshot_copy_failed = 516;
constexpr int32_t scratch_copy_failed = 517;

// image_copy hands out handles from -2 down; -1 is a failed copy and 0 a pending error.
bool is_copy_handle(int32_t handle) {
    return handle <= -2;
}

} // namespace

namespace line_input_parts {

std::optional<LinePages> take_line_pages() {
    LinePages pages;
    pages.real = get_write_page();
    pages.snapshot = image_copy(pages.real, 0, false);
    if (!is_copy_handle(pages.snapshot)) {
        raise_error(snapshot_copy_failed);
        return std::nullopt;
    }
    pages.scratch = image_copy(pages.real, 0, false);
    if (!is_copy_handle(pages.scratch)) {
        image_free(pages.snapshot, true);
        raise_error(scratch_copy_failed);
        return std::nullopt;
    }
    const ImageRecord& page = write_page();
    pages.start_col = page.cursor_col;
    pages.start_row = page.cursor_row;
    pages.start_pending_newline = page.pending_newline;
    return pages;
}

// The line is reprinted on a copy of the page as it was before the first key, so a line that
// wrapped or scrolled comes out exactly as typing it did, and only then shown in one copy.
void rebuild_line(const LinePages& pages, std::string_view line) {
    page_copy(pages.snapshot, pages.scratch);
    set_write_page(pages.scratch);
    ImageRecord& scratch = write_page();
    scratch.cursor_col = pages.start_col;
    scratch.cursor_row = pages.start_row;
    scratch.pending_newline = pages.start_pending_newline;
    echo_bytes(line);
    set_write_page(pages.real);
    page_copy(pages.scratch, pages.real);
    ImageRecord& real = write_page();
    store_shared(real.cursor_col, scratch.cursor_col);
    store_shared(real.cursor_row, scratch.cursor_row);
    store_shared(real.pending_newline, scratch.pending_newline);
}

void release_line_pages(const LinePages& pages) {
    image_free(pages.snapshot, true);
    image_free(pages.scratch, true);
}

void echo_bytes(std::string_view bytes) {
    const uint32_t base = temp_list_fill();
    for (const char byte : bytes) {
        print_string(string_view_len(&byte, 1), false);
        temp_cleanup(base);
    }
}

} // namespace line_input_parts

// What the files of the line editor share: field splitting, field validation and storing, the
// page copies that repair the echoed line, and the input cursor of pixel pages.
#pragma once

#include "runtime/screen/image_record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct StringDesc;

namespace line_input_parts {

// --- Fields -----------------------------------------------------------------------------------
// The field being typed: which target it belongs to (1-based) and where its characters lie in
// the line (without the quotes of a quoted field).
struct LastField {
    int32_t target = 1;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Splits the line at commas outside double quotes; nothing when the line breaks the field
// rules (a comma that would start field target_count + 1, a character after a closing quote
// other than a comma). In whole-line mode the line is one field, commas and quotes included.
std::optional<LastField> split_last_field(std::string_view line, int32_t target_count,
                                          bool whole_line);

// --- Validation -------------------------------------------------------------------------------
// Each returns whether the field is valid for a target of that type and, when it is and
// `target` is not null, stores it there. An empty field is valid and stores 0 or "".
bool accept_integer_field(std::span<const uint8_t> field, uint32_t type, void* target);
// May rewrite an exponent letter D or d to E in the field (double and extended precision).
bool accept_float_field(std::span<uint8_t> field, uint32_t type, void* target);
bool accept_string_field(std::span<const uint8_t> field, StringDesc* target);

// By the target's type; a target marked untouched is validated but never written.
bool accept_field(std::span<uint8_t> field, uint32_t type, void* target);

// Whether a descriptor names a kind of variable the editor can store (a string, an 8, 16, 32
// or 64-bit integer, a 32, 64 or 256-bit float).
bool is_known_target_type(uint32_t type);
// Empties a target before input: spaces for a fixed-length string, "" for a string, zero
// bytes for a number. Targets marked untouched are left alone.
void clear_target(uint32_t type, void* target);

// --- The page under the line -------------------------------------------------------------------
// Copies of the write page taken when input starts; the line is rebuilt from them.
struct LinePages {
    int32_t real = 0;     // handle of the write page the user sees
    int32_t snapshot = 0; // handle of the copy taken before the first key
    int32_t scratch = 0;  // handle of the copy the line is reprinted on
    int16_t start_col = 1;
    int16_t start_row = 1;
    uint8_t start_pending_newline = 0;
};

// Takes both copies and records where the line starts; raises critical error 516 or 517 and
// returns nothing when a copy cannot be made.
std::optional<LinePages> take_line_pages();
// Shows `line` from the start position again, over the page as it was before input.
void rebuild_line(const LinePages& pages, std::string_view line);
void release_line_pages(const LinePages& pages);

// Prints bytes at the cursor of the write page, each as its own one-byte string.
void echo_bytes(std::string_view bytes);

// --- Input cursor on pixel pages -------------------------------------------------------------
// Drawn by exclusive-or, so drawing it twice removes it.
class PixelInputCursor {
  public:
    // Shows or hides the cursor on the page for this moment of the wait; text pages have the
    // normal text cursor and are left alone.
    void update(ImageRecord& page, int64_t now_ms);
    void remove(ImageRecord& page);

  private:
    void toggle(ImageRecord& page);
    bool drawn_ = false;
};

} // namespace line_input_parts

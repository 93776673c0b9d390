// Text read-back of text pages.
#include "tests/support/page_text.h"

#include "runtime/display/cp437_table.h"

#include <atomic>

namespace {

void append_utf8(std::string& text, uint32_t code_point) {
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | code_point >> 6);
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | code_point >> 12);
        text += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

} // namespace

std::string page_row(const ImageRecord& page, int row, PageTextForm form) {
    std::string text;
    for (int column = 1; column <= page.width; ++column) {
        // A relaxed atomic load, as the frame builder reads: the page may be shown and read
        // by another thread while the module writes it.
        uint8_t& cell = text_cell_at(page, row, column)[0];
        const uint8_t code = std::atomic_ref<uint8_t>(cell).load(std::memory_order_relaxed);
        if (form == PageTextForm::code_page || (code >= 32 && code < 127))
            text += static_cast<char>(code);
        else
            append_utf8(text, cp437_to_unicode[code]);
    }
    return text;
}

std::vector<std::string> page_text(const ImageRecord& page, PageTextForm form) {
    std::vector<std::string> lines;
    for (int row = 1; row <= page.height; ++row) {
        std::string line = page_row(page, row, form);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Reads a text page back as lines of text, so that screen assertions compare text.
#pragma once

#include "runtime/screen/image_record.h"

#include <string>
#include <vector>

enum class PageTextForm {
    code_page, // every character byte as it is
    utf8,      // printable ASCII as it is, every other code as its code page 437 symbol
};

// One string per row of the page, trailing blanks dropped.
std::vector<std::string> page_text(const ImageRecord& page, PageTextForm form = PageTextForm::utf8);

// One row (1-based) with its trailing blanks.
std::string page_row(const ImageRecord& page, int row, PageTextForm form = PageTextForm::utf8);

// Code page 437 <-> Unicode through the font's own table.
#include "runtime/terminal/cp437_output.h"

#include "runtime/display/cp437_table.h"

char32_t unicode_of_cp437(uint8_t byte) {
    return cp437_to_unicode[byte];
}

std::optional<uint8_t> cp437_of_unicode(char32_t character) {
    // 256 entries, looked up once per typed key: a search costs nothing worth a second table.
    // Byte 0 and 255 also show as a space; the space is byte 32, found first.
    for (int byte = 1; byte < 255; ++byte)
        if (cp437_to_unicode[static_cast<std::size_t>(byte)] == character)
            return static_cast<uint8_t>(byte);
    return std::nullopt;
}

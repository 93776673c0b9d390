// Decoding the terminal's bytes with the C library's multibyte functions, which follow the
// locale's character set (LC_CTYPE), and starting again after a byte that fits none.
#include "runtime/terminal/character_decoder.h"

#include <climits>
#include <cwchar>

void CharacterDecoder::push(uint8_t byte, std::vector<char32_t>& decoded) {
    pending_.push_back(static_cast<char>(byte));
    while (!pending_.empty()) {
        std::mbstate_t state{};
        wchar_t character = 0;
        const std::size_t used = std::mbrtowc(&character, pending_.data(), pending_.size(), &state);
        const bool incomplete = used == static_cast<std::size_t>(-2);
        if (incomplete && pending_.size() < MB_LEN_MAX) return; // wait for the next byte
        if (incomplete || used == static_cast<std::size_t>(-1)) {
            // No character starts at the first byte: drop it, and only it.
            pending_.erase(0, 1);
            continue;
        }
        decoded.push_back(static_cast<char32_t>(character));
        pending_.erase(0, used == 0 ? 1 : used); // 0: the null character, one byte
    }
}

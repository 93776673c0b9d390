// The bytes a terminal sends, decoded into characters in the locale's character set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One character's bytes may come in several reads (over SSH, a multibyte character split
// between two packets), so the bytes of a character not yet complete are kept. A byte that
// cannot start or continue a character in the character set (0xFF, or a lone UTF-8 lead byte
// such as 0xC3 followed by a plain letter) is dropped alone: decoding starts again at the
// byte after it, so the key that follows is not lost.
class CharacterDecoder {
  public:
    // Adds one byte and appends the characters it completes (none, one, or, after a dropped
    // byte, the characters the kept bytes made) to `decoded`, in order.
    void push(uint8_t byte, std::vector<char32_t>& decoded);

    // Forgets an unfinished character, as when a key with no character (an arrow) comes
    // before its last byte.
    void drop_pending() { pending_.clear(); }

  private:
    std::string pending_; // the bytes of the character being read; never a complete one
};

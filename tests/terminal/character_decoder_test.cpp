// Decoding the terminal's bytes: characters split across reads, and the character after an
// invalid byte kept.
#include "runtime/terminal/character_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals; // "\xff"s + "a": the letter is not read as a hex digit

// Runs each test under the C.UTF-8 character-type locale. SetUp stops the test if the system lacks
// that locale, and TearDown restores "C" for later tests in the process.
class Utf8Decoding : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }

    // The characters decoded from each read in turn, the decoder kept between reads.
    std::u32string decoded(const std::vector<std::string>& reads) {
        // decoder_ is not reset between calls, so a character begun in one call's last read is
        // finished by the next call; the euro-sign checks rely on this.
        std::vector<char32_t> characters;
        for (const std::string& read : reads)
            for (const char byte : read)
                decoder_.push(static_cast<uint8_t>(byte), characters);
        return {characters.begin(), characters.end()};
    }

    CharacterDecoder decoder_;
};

TEST_F(Utf8Decoding, CharactersAreDecodedWhateverTheReadsTheyCameIn) {
    EXPECT_EQ(decoded({"a\xc3\xa9z"}), U"aéz");
    EXPECT_EQ(decoded({"\xc3", "\xa9"}), U"é") << "a character split between two reads";
    // The trailing 0xE2 stays in the decoder and yields nothing until the following call supplies
    // 0x82 0xAC.
    EXPECT_EQ(decoded({"\xe2\x82", "\xac", "\xe2"}), U"€") << "the last read's lead byte waits";
    EXPECT_EQ(decoded({"\x82\xac"}), U"€") << "the next read completes what the last left";
}

TEST_F(Utf8Decoding, AnInvalidByteIsDroppedAloneAndTheNextKeyKept) {
    // In each case the invalid byte is dropped on its own and the byte that showed it invalid is
    // decoded afresh. After a lone 0xC3, a second 0xC3 starts a new character that 0xA9 completes,
    // and Esc comes through as U+001B.
    const struct {
        const char* what;
        std::vector<std::string> reads;
        std::u32string characters;
    } cases[] = {
        {"0xFF then a letter", {"\xff"s + "a"}, U"a"},
        {"0xFF in a read of its own", {"\xff", "a"}, U"a"},
        {"a lone lead byte then a letter", {"\xc3"s + "a"}, U"a"},
        {"a lone lead byte, the letter in the next read", {"\xc3", "q"}, U"q"},
        {"a lone lead byte then a whole character", {"\xc3\xc3\xa9"}, U"é"},
        {"a cut three-byte character then a letter", {"\xe2\x82"s + "5"}, U"5"},
        {"a continuation byte on its own", {"\x80"s + "b"}, U"b"},
        {"a lone lead byte then Esc", {"\xc3\x1b"}, U"\x1b"},
        {"an overlong encoding of '/'", {"\xc0\xafx"}, U"x"},
    };
    for (const auto& test_case : cases) {
        SCOPED_TRACE(test_case.what);
        CharacterDecoder fresh;
        // Copying a default-constructed decoder over decoder_ clears any byte left pending by the
        // case before.
        decoder_ = fresh;
        EXPECT_EQ(decoded(test_case.reads), test_case.characters);
    }
}

TEST_F(Utf8Decoding, AKeyWithoutACharacterDropsAHalfReadOne) {
    decoded({"\xc3"});
    // drop_pending throws away the waiting 0xC3. The following 0xA9 is then a lone continuation
    // byte and is dropped, leaving only 'a'.
    decoder_.drop_pending();
    EXPECT_EQ(decoded({"\xa9"s + "a"}), U"a");
}

} // namespace

// Cells in the locale's character set: the character itself, or a line-drawing stand-in.
#include "runtime/terminal/locale_characters.h"

#include "runtime/terminal/cp437_output.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

class LocaleCharacters : public ::testing::Test {
  protected:
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(LocaleCharacters, AUtf8LocaleShowsEveryCharacterAsItIs) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (const char32_t character : {U'A', U'é', U'╔', U'▒', U'☺'})
        EXPECT_EQ(shown_character(character), (ShownCharacter{static_cast<wchar_t>(character)}));
}

// The plain C locale is ASCII, a set with no box drawing, as ISO-8859-15 has none.
TEST_F(LocaleCharacters, ASetWithoutBoxDrawingTakesTheLineDrawingSet) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(shown_character(U'A'), (ShownCharacter{L'A', false}));
    EXPECT_EQ(shown_character(U'╔'), (ShownCharacter{L'l', true}));
    EXPECT_EQ(shown_character(U'╝'), (ShownCharacter{L'j', true}));
    EXPECT_EQ(shown_character(U'─'), (ShownCharacter{L'q', true}));
    EXPECT_EQ(shown_character(U'é'), (ShownCharacter{L'?', false})) << "no stand-in";
}

TEST_F(LocaleCharacters, EveryBoxShadeAndBlockOfCodePage437HasAStandIn) {
    for (int byte = 0xB0; byte <= 0xDF; ++byte)
        EXPECT_TRUE(line_drawing_letter(unicode_of_cp437(static_cast<uint8_t>(byte))))
            << "byte " << std::hex << byte;
}

} // namespace

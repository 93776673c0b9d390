// Characters the locale's character set lacks, drawn with the terminal's line-drawing set.
#include "runtime/terminal/locale_characters.h"

#include <climits>
#include <cwchar>
#include <string_view>
#include <utility>

namespace {

// Each VT100 line-drawing letter with the code page 437 characters its character stands for.
// Lines by the directions they leave the cell in: a double or mixed line becomes the single
// line of the same shape (the set has only single lines).
constexpr std::pair<char, std::u32string_view> line_drawing_letters[] = {
    {'q', U"─═"},   {'x', U"│║"},    {'l', U"┌╒╓╔"}, {'k', U"┐╕╖╗"}, {'m', U"└╘╙╚"}, {'j', U"┘╛╜╝"},
    {'t', U"├╞╟╠"}, {'u', U"┤╡╢╣"},  {'w', U"┬╤╥╦"}, {'v', U"┴╧╨╩"}, {'n', U"┼╪╫╬"}, {'h', U"░"},
    {'a', U"▒▓"},   {'0', U"█▄▌▐▀"}, {',', U"←"},    {'+', U"→"},    {'-', U"↑"},    {'.', U"↓"},
    {'`', U"♦"},    {'f', U"°"},     {'g', U"±"},    {'~', U"·∙•"},  {'y', U"≤"},    {'z', U"≥"},
    {'{', U"π"},    {'}', U"£"},
};

bool locale_holds(char32_t character) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) !=
           static_cast<std::size_t>(-1);
}

} // namespace

std::optional<char> line_drawing_letter(char32_t character) {
    for (const auto& [letter, characters] : line_drawing_letters)
        if (characters.find(character) != std::u32string_view::npos) return letter;
    return std::nullopt;
}

ShownCharacter shown_character(char32_t character) {
    if (locale_holds(character)) return {static_cast<wchar_t>(character), false};
    if (const std::optional<char> letter = line_drawing_letter(character))
        return {static_cast<wchar_t>(*letter), true};
    return {L'?', false};
}

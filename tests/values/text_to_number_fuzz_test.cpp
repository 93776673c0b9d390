// Text to number on random texts against a separate, regex-based reading of the same rules.
#include "runtime/values/text_to_number.h"

#include "runtime/core/control.h"
#include "runtime/core/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>

namespace {

// The reference reads the text in two plain steps: a prefixed literal is checked by its digit
// count and parsed by strtoull; a decimal number is the longest match of a regular expression
// on the text with its blanks removed, scanned by sscanf as 0.<digits>E<exponent>.
struct Reference {
    // The value the reader should give and whether it should report overflow.
    long double value = 0;
    bool overflow = false;
};

Reference prefixed_reference(const std::string& after_ampersand) {
    // Fewer than two bytes leaves no digit after the base letter, so the value is 0.
    if (after_ampersand.size() < 2) return {};
    int base = 0;
    std::string digit_characters;
    switch (after_ampersand[0]) {
    case 'H':
    case 'h':
        base = 16;
        digit_characters = "0123456789ABCDEFabcdef";
        break;
    case 'O':
    case 'o':
        base = 8;
        digit_characters = "01234567";
        break;
    case 'B':
    case 'b':
        base = 2;
        digit_characters = "01";
        break;
    default:
        return {};
    }
    std::string digits = after_ampersand.substr(1);
    // Digits stop at the first byte outside the base, so "&O19" reads only "1".
    digits = digits.substr(0, digits.find_first_not_of(digit_characters));
    // Leading zeros are dropped so they do not count towards the 64-bit limit.
    digits.erase(0, digits.find_first_not_of('0'));
    const std::size_t bits_per_digit = base == 16 ? 4 : base == 8 ? 3 : 1;
    // Each digit gives a fixed number of bits, so 17 hex digits make 68 bits and overflow.
    if (digits.size() * bits_per_digit > 64) {
        // 22 octal digits make 66 bits and still fit when the first digit is 0 or 1.
        const bool fits = base == 8 && digits.size() == 22 && digits[0] <= '1';
        if (!fits) return {0, true};
    }
    // "&H000" or "&HG" leave no digits and read as 0.
    if (digits.empty()) return {};
    const unsigned long long pattern = std::strtoull(digits.c_str(), nullptr, base);
    // The 64-bit pattern is read as signed, so &HFFFFFFFFFFFFFFFF gives -1.
    return {static_cast<long double>(static_cast<long long>(pattern)), false};
}

Reference decimal_reference(const std::string& text) {
    std::string compact;
    for (const char byte : text)
        if (byte != ' ' && byte != '\t') compact += byte;
    static const std::regex number(R"(([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[EeDd]([+-]?)([0-9]*))?)");
    std::smatch match;
    // match_continuous anchors the match at the first byte; every part is optional, so it always
    // matches, possibly as an empty text.
    std::regex_search(compact, match, number, std::regex_constants::match_continuous);

    std::string integer_part = match[2].str();
    std::string fraction = match[3].str();
    integer_part.erase(0, integer_part.find_first_not_of('0'));
    long long integer_digits = static_cast<long long>(integer_part.size());
    // integer_digits is the power of ten of the point: "123.45" gives digits "12345" and 3, read
    // as 0.12345E3; "0.0012" has no integer part, so two leading fraction zeros give -2 and digits
    // "12", read as 0.12E-2.
    if (integer_part.empty()) {
        const std::size_t zeros = std::min(fraction.find_first_not_of('0'), fraction.size());
        integer_digits = -static_cast<long long>(zeros);
        fraction.erase(0, zeros);
    }
    // Only the first 256 significant digits count.
    std::string digits = (integer_part + fraction).substr(0, 256);
    // With no digits the value is +0 whatever the sign, so "-0" reads as positive zero.
    if (digits.empty()) return {};

    // Exponent: leading zeros skipped, a 19th significant digit ends the number.
    std::string exponent_digits = match[5].str();
    exponent_digits.erase(0, exponent_digits.find_first_not_of('0'));
    // Keeping 18 exponent digits keeps the value within long long for stoll.
    exponent_digits = exponent_digits.substr(0, 18);
    long long exponent = exponent_digits.empty() ? 0 : std::stoll(exponent_digits);
    if (match[4].str() == "-") exponent = -exponent;

    const std::string scanned =
        match[1].str() + "0." + digits + "E" + std::to_string(exponent + integer_digits);
    long double value = 0;
    std::sscanf(scanned.c_str(), "%Lf", &value);
    return {value, false};
}

Reference reference_value(const std::string& text) {
    // Leading blanks and tabs are skipped only to find a '&'; the decimal reading gets the whole
    // text.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '&')
        return prefixed_reference(text.substr(first + 1));
    return decimal_reference(text);
}

class TextToNumberFuzz : public ::testing::Test {
  protected:
    void check(const std::string& text) {
        // After 10 failures further texts are skipped, keeping the output short.
        if (failures_ >= 10) return;
        const Reference expected = reference_value(text);
        // Cleared first so an overflow error belongs to this text alone.
        runtime_control.pending_error = 0;
        const long double value = text_view_to_number(text);
        const bool overflow = runtime_control.pending_error == error_number::overflow;
        // The sign bits are compared too, since -0 and +0 compare equal with !=.
        if (value != expected.value || std::signbit(value) != std::signbit(expected.value) ||
            overflow != expected.overflow) {
            ++failures_;
            ADD_FAILURE() << "[" << text << "] gave " << value << (overflow ? " (overflow)" : "")
                          << ", reference " << expected.value
                          << (expected.overflow ? " (overflow)" : "");
        }
    }

    std::string random_from(const std::string& alphabet, std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random_() % alphabet.size()];
        return text;
    }

    std::string random_digits(std::size_t max_length) {
        // The alphabet holds four zeros among 13 bytes, so leading and trailing zeros come up
        // often; the length runs from 0 to max_length.
        return random_from("0000123456789", random_() % (max_length + 1));
    }

    // A fixed seed makes every run test the same texts.
    std::mt19937_64 random_{77};
    int failures_ = 0;
};

constexpr int texts_per_kind = 100'000;

TEST_F(TextToNumberFuzz, RandomBytesOfNumberCharacters) {
    for (int i = 0; i < texts_per_kind; ++i)
        check(random_from("0123456789+-.eEdD \t&hHoObBxAfF", random_() % 25));
}

TEST_F(TextToNumberFuzz, ShapedDecimalNumbers) {
    for (int i = 0; i < texts_per_kind; ++i) {
        std::string text = random_from(" \t", random_() % 3) + random_from("+-", random_() % 2);
        text += random_digits(25);
        if (random_() % 2 != 0) text += "." + random_digits(25);
        // Up to 22 exponent digits go past the 18 the reference keeps.
        if (random_() % 2 != 0)
            text += random_from("eEdD", 1) + random_from("+-", random_() % 2) + random_digits(22);
        // A blank inserted at any point must be ignored by both readings.
        if (random_() % 4 == 0) text.insert(random_() % (text.size() + 1), " ");
        // Trailing bytes such as 'x' or a second '.' or 'e' must end the number.
        text += random_from("x.e-5 ", random_() % 3);
        check(text);
    }
}

TEST_F(TextToNumberFuzz, PrefixedLiterals) {
    for (int i = 0; i < texts_per_kind; ++i) {
        const std::size_t digit_count = random_() % 70;
        // 'X' is no base letter, so those texts read as 0.
        std::string text = random_from(" ", random_() % 2) + "&" + random_from("HhOoBbX", 1);
        text += random_from("0", random_() % 4);
        // Up to 69 digits reach past 64 bits in every base, and hex digits under &O or &B stop at
        // the first one outside the base.
        text += random_from(random_() % 2 != 0 ? "01" : "0123456789ABCDEFabcdef", digit_count);
        // 'G' ends hex digits, and '9' ends octal and binary ones.
        text += random_from("G9 ", random_() % 2);
        check(text);
    }
}

TEST_F(TextToNumberFuzz, VeryLongNumbers) {
    for (int i = 0; i < 2000; ++i) {
        // 400 integer and 400 fraction digits go far past the 256 significant digits the reference
        // keeps.
        std::string text = random_from("-", random_() % 2) + random_digits(400);
        text += "." + random_digits(400) + "E" + random_from("+-", 1) + random_digits(5);
        check(text);
    }
}

} // namespace

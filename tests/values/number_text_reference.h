// Plain printf-based printed form of numbers, the yardstick for the fast formatting core.
#pragma once

// Each function follows the printing rules step by step with snprintf renderings: a working
// text "% .nE" with a three-digit exponent, its trailing zeros, then either "% .df" or the
// exponent form cut from the working text. Slow, and obviously right.

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace number_text_reference {

// "% .<decimals>E" with the exponent widened to three digits. (Plain char buffers: GCC 12
// warns falsely about std::string's insert and erase at -O3.)
struct WorkingText {
    char text[64];
};

inline WorkingText scientific_working_text(double value, int decimals) {
    char rendered[64];
    std::snprintf(rendered, sizeof rendered, "% .*E", decimals, value);
    WorkingText working{};
    const char* letter = std::strchr(rendered, 'E');
    const std::size_t head = static_cast<std::size_t>(letter - rendered) + 2;
    std::memcpy(working.text, rendered, head);
    const bool two_digit_exponent = std::strlen(letter) == 4;
    if (two_digit_exponent) working.text[head] = '0';
    std::strcpy(working.text + head + (two_digit_exponent ? 1 : 0), rendered + head);
    return working;
}

inline std::string non_finite_text(double value) {
    if (std::isnan(value)) return " NAN";
    return value < 0 ? "-INF" : " INF";
}

// Shared tail of both float rules. The working text holds the sign at 0, the first digit at
// 1, the point at 2, digits 3 to last_digit, the letter, the exponent sign and three digits.
inline std::string finish(double value, const WorkingText& working, int digit_count, char letter) {
    const char* text = working.text;
    const int last_digit = digit_count + 1;
    int shown = digit_count;
    for (int position = last_digit; position >= 1; --position) {
        if (position == 2) continue;
        if (text[position] != '0') break;
        --shown;
    }
    if (shown == 0) return " 0";

    const int sign_position = last_digit + 2;
    int exponent = std::atoi(text + sign_position + 1);
    if (text[sign_position] == '-') exponent = -exponent;

    char result[64];
    if (exponent <= digit_count - 1 && exponent - shown >= -(digit_count + 1)) {
        int decimals = shown - exponent - 1;
        if (decimals < 0) decimals = 0;
        std::snprintf(result, sizeof result, "% .*f", decimals, value);
        if (result[1] == '0') std::memmove(result + 1, result + 2, std::strlen(result + 1));
        return result;
    }

    const int magnitude = std::abs(exponent);
    const char* exponent_digits = text + sign_position + (magnitude >= 100 ? 1 : 2);
    if (shown > 1) {
        std::snprintf(result, sizeof result, "%c%c.%.*s%c%c%s", text[0], text[1], shown - 1,
                      text + 3, letter, text[sign_position], exponent_digits);
    } else {
        std::snprintf(result, sizeof result, "%c%c%c%c%s", text[0], text[1], letter,
                      text[sign_position], exponent_digits);
    }
    return result;
}

inline std::string single_text(float value) {
    const double exact = value;
    if (!std::isfinite(exact)) return non_finite_text(exact);
    return finish(exact, scientific_working_text(exact, 6), 7, 'E');
}

inline std::string double_text(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    WorkingText working = scientific_working_text(value, 15);
    if (working.text[17] == '9') {
        // 15 significant digits, with a 0 appended as the 16th.
        const WorkingText shorter = scientific_working_text(value, 14);
        std::memcpy(working.text, shorter.text, 17);
        working.text[17] = '0';
        std::strcpy(working.text + 18, shorter.text + 17);
    }
    working.text[18] = 'D';
    return finish(value, working, 16, 'D');
}

inline std::string extended_text(long double value) {
    return double_text(static_cast<double>(value));
}

inline std::string signed_text(int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "% " PRIi64, value);
    return text;
}

inline std::string unsigned_text(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, " %" PRIu64, value);
    return text;
}

} // namespace number_text_reference

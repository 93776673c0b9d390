// Plain printf-based printed form of numbers, the yardstick for the fast formatting core.
#pragma once

// Each function follows the printing rules step by step with snprintf renderings: a working
// text "% .nE" with a three-digit exponent, its trailing zeros, then either "% .df" or the
// exponent form cut from the working text. Slow, and obviously right.

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace number_text_reference {

// "% .<decimals>E" with the exponent widened to three digits.
inline std::string scientific_working_text(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "% .*E", decimals, value);
    std::string working = text;
    const std::size_t letter = working.find('E');
    if (working.size() - letter == 4) working.insert(letter + 2, "0");
    return working;
}

inline std::string non_finite_text(double value) {
    if (std::isnan(value)) return " NAN";
    return value < 0 ? "-INF" : " INF";
}

// Shared tail of both float rules. The working text holds the sign at 0, the first digit at
// 1, the point at 2, digits 3 to last_digit, the letter, the exponent sign and three digits.
inline std::string finish(double value, const std::string& working, int digit_count, char letter) {
    const int last_digit = digit_count + 1;
    int shown = digit_count;
    for (int position = last_digit; position >= 1; --position) {
        if (position == 2) continue;
        if (working[position] != '0') break;
        --shown;
    }
    if (shown == 0) return " 0";

    const int sign_position = last_digit + 2;
    int exponent = std::atoi(working.c_str() + sign_position + 1);
    if (working[sign_position] == '-') exponent = -exponent;

    if (exponent <= digit_count - 1 && exponent - shown >= -(digit_count + 1)) {
        int decimals = shown - exponent - 1;
        if (decimals < 0) decimals = 0;
        char text[64];
        std::snprintf(text, sizeof text, "% .*f", decimals, value);
        std::string fixed = text;
        if (fixed[1] == '0') fixed.erase(1, 1);
        return fixed;
    }

    std::string result;
    result += working[0];
    result += working[1];
    if (shown > 1) result += "." + working.substr(3, static_cast<std::size_t>(shown - 1));
    result += letter;
    result += working[sign_position];
    const int magnitude = std::abs(exponent);
    result += working.substr(static_cast<std::size_t>(sign_position + (magnitude >= 100 ? 1 : 2)));
    return result;
}

inline std::string single_text(float value) {
    const double exact = value;
    if (!std::isfinite(exact)) return non_finite_text(exact);
    return finish(exact, scientific_working_text(exact, 6), 7, 'E');
}

inline std::string double_text(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    std::string working = scientific_working_text(value, 15);
    if (working[17] == '9') {
        const std::string shorter = scientific_working_text(value, 14);
        working = shorter.substr(0, 17) + "0" + shorter.substr(17);
    }
    working[18] = 'D';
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

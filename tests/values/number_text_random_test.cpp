// The formatting core against the printf-based reference over large random samples.
#include "runtime/values/number_text.h"

#include "tests/values/number_text_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

// The format function writes at most number_text_max_length characters and returns how many it
// wrote. The string is built from exactly that count, so no terminator is needed.
std::string single_text(float value) {
    char out[number_text_max_length];
    return std::string(out, format_single(value, out));
}

std::string double_text(double value) {
    char out[number_text_max_length];
    return std::string(out, format_double(value, out));
}

// Stops a sample at the first few differences so that a fault does not flood the log.
class NumberTextAgainstReference : public ::testing::Test {
  protected:
    // failures_ belongs to the fixture, and every TEST_F gets a fresh one, so each test stops
    // comparing after its own tenth mismatch.
    void compare_double(double value) {
        if (failures_ >= 10) return;
        const std::string expected = number_text_reference::double_text(value);
        const std::string actual = double_text(value);
        if (actual != expected) {
            ++failures_;
            ADD_FAILURE() << "double bits 0x" << std::hex << std::bit_cast<uint64_t>(value)
                          << " printed [" << actual << "], reference [" << expected << "]";
        }
    }
    void compare_single(float value) {
        if (failures_ >= 10) return;
        const std::string expected = number_text_reference::single_text(value);
        const std::string actual = single_text(value);
        if (actual != expected) {
            ++failures_;
            ADD_FAILURE() << "single bits 0x" << std::hex << std::bit_cast<uint32_t>(value)
                          << " printed [" << actual << "], reference [" << expected << "]";
        }
    }

    // The fixed seed makes every run draw the same samples, so a mismatch reported by its bit
    // pattern can be reproduced. Each test starts from this same state.
    std::mt19937_64 random_{20240611};
    int failures_ = 0;
};

constexpr int sample_size = 400'000;

// Raw bit patterns take in NaNs, infinities, subnormals and both signs, each in proportion to its
// share of the 64-bit space.
TEST_F(NumberTextAgainstReference, DoublesFromRandomBitPatterns) {
    for (int i = 0; i < sample_size; ++i)
        compare_double(std::bit_cast<double>(random_()));
}

// Short decimals, integers and values next to powers of ten are where the fixed and
// exponent forms meet and where a 16th digit of 9 appears.
TEST_F(NumberTextAgainstReference, DoublesWithFewDigitsAndNearPowersOfTen) {
    std::uniform_int_distribution<int> exponent(-25, 25);
    std::uniform_int_distribution<int> digit_count(1, 17);
    for (int i = 0; i < sample_size; ++i) {
        // digits has up to 17 decimal digits, and dividing by 1e17 puts it in [0, 1). Scaling by
        // 10^digit_count and truncating keeps that many leading digits. For example,
        // 12345678901234567 with digit_count 3 gives trunc(0.123… × 1000) = 123, and the value
        // becomes 123 × 10^exponent / 1000.
        const auto digits = static_cast<int64_t>(random_() % 100'000'000'000'000'000);
        const double scale = std::pow(10.0, digit_count(random_));
        const double base = std::trunc(static_cast<double>(digits) / 1e17 * scale);
        const double value = base * std::pow(10.0, exponent(random_)) / scale;
        compare_double(value);
        // The neighbour toward zero, and the negated neighbour away from it, test the digits just
        // off a short decimal and the minus sign. The two neighbours of a power of ten are tested
        // as well.
        compare_double(std::nextafter(value, 0.0));
        compare_double(-std::nextafter(value, 1e300));
        const double power = std::pow(10.0, exponent(random_));
        compare_double(std::nextafter(power, 0.0));
        compare_double(std::nextafter(power, 1e300));
    }
}

// The cast keeps the low 32 bits of each 64-bit draw.
TEST_F(NumberTextAgainstReference, SinglesFromRandomBitPatterns) {
    for (int i = 0; i < sample_size; ++i)
        compare_single(std::bit_cast<float>(static_cast<uint32_t>(random_())));
}

TEST_F(NumberTextAgainstReference, SinglesWithFewDigitsAndNearPowersOfTen) {
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_int_distribution<int> digits(0, 99'999'999);
    for (int i = 0; i < sample_size; ++i) {
        // The product is formed in double and then rounded to float, so values of up to eight
        // digits land on floats near short decimals.
        const auto value = static_cast<float>(digits(random_) * std::pow(10.0, exponent(random_)));
        compare_single(value);
        compare_single(std::nextafter(value, 0.0f));
        compare_single(-std::nextafter(value, 1e30f));
    }
}

// The factor (1 + 1e-10) moves the value off the exact double where long double is wider.
// format_extended must then round it to the nearest double, as the reference does.
TEST_F(NumberTextAgainstReference, ExtendedFollowsDouble) {
    for (int i = 0; i < 1000; ++i) {
        const long double value =
            static_cast<long double>(std::bit_cast<double>(random_())) * (1.0L + 1e-10L);
        char out[number_text_max_length];
        EXPECT_EQ(std::string(out, format_extended(value, out)),
                  number_text_reference::extended_text(value));
    }
}

} // namespace

// Padding a frame to power-of-two texture sizes.
#include "runtime/display/renderer_texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives the smallest power of two not below the size: 640 becomes 1024, and 512 stays 512.
TEST(RendererTexture, NextPowerOfTwoKeepsPowersOfTwo) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 1},     {2, 2},      {3, 4},      {400, 512},
                                                 {512, 512}, {640, 1024}, {1025, 2048}};
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(next_power_of_two(size), expected) << size;
}

TEST(RendererTexture, PaddingRepeatsTheLastColumnAndRowOnce) {
    // 3 x 2 pixels into 4 x 4: column 3 repeats column 2, row 2 repeats row 1, row 3 untouched.
    const std::vector<uint32_t> pixels{1, 2, 3, 4, 5, 6};
    // Filled with 0xDEAD so any slot pad_pixels leaves alone still shows it. The last row keeping
    // it proves that only one padding row is written.
    std::vector<uint32_t> padded(16, 0xDEAD);
    // The arguments are the source pixels with their width and height, then the destination with
    // its width and height.
    pad_pixels(pixels.data(), 3, 2, padded.data(), 4, 4);
    const std::vector<uint32_t> expected{1, 2, 3, 3, 4,      5,      6,      6,
                                         4, 5, 6, 6, 0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD};
    EXPECT_EQ(padded, expected);
}

TEST(RendererTexture, PaddingAPowerOfTwoFrameCopiesItUnchanged) {
    const std::vector<uint32_t> pixels{1, 2, 3, 4};
    std::vector<uint32_t> padded(4, 0);
    pad_pixels(pixels.data(), 2, 2, padded.data(), 2, 2);
    EXPECT_EQ(padded, pixels);
}

} // namespace

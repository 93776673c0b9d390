// The window scale a screen's announced density gives.
#include "runtime/display/window_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WindowScale, DensityGivesTheScaleRoundedDownFromOneToEight) {
    const struct {
        std::optional<double> dpi;
        int32_t scale;
    } cases[] = {
        {std::nullopt, 1}, {0.0, 1},   {-192.0, 1}, {NAN, 1},   {72.0, 1},
        {96.0, 1},         {144.0, 1}, {191.9, 1},  {192.0, 2}, {288.0, 3},
        {380.0, 3},        {768.0, 8}, {1000.0, 8}, {1e300, 8}, {INFINITY, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_scale_for_dpi(c.dpi), c.scale) << (c.dpi ? *c.dpi : -1.0);
}

TEST(WindowScale, ScaleIsReducedToTheLargestThatFitsTheWorkArea) {
    const struct {
        int32_t wanted;
        int32_t area_width, area_height;
        int32_t scale;
    } cases[] = {
        {1, 1280, 1024, 1}, // fits
        {2, 1280, 1024, 2}, // exactly as wide as the screen
        {3, 1280, 1024, 2}, // 1920 x 1200 does not fit
        {8, 3840, 2160, 5}, // 3200 x 2000 is the largest on a 4K screen
        {4, 3840, 1000, 2}, // the height decides
        {2, 1280, 799, 1},  // a panel takes the row that scale 2 needed
        {3, 600, 300, 1},   // never below 1, even when 1 does not fit either
    };
    for (const auto& c : cases)
        EXPECT_EQ(largest_scale_that_fits(c.wanted, 640, 400, c.area_width, c.area_height), c.scale)
            << c.wanted << " in " << c.area_width << " x " << c.area_height;
}

} // namespace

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

} // namespace

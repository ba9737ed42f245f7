// sine_test.cpp: the rules' sine and cosine are the true ones to well within a float's last bit,
// over the angles flight reaches, at the quarter turns and past them.
#include <gtest/gtest.h>
#include <cmath>
#include "core/sine.h"

TEST(Sine, FollowsTheTrueSineAndCosine) {
    constexpr double QUARTER = 1.57079632679489661923;
    const double angles[] = {0, 1e-9, 0.5, QUARTER, 2 * QUARTER, 3 * QUARTER, -QUARTER, 100.25, -4321.5, 98765.4321};
    for (double a : angles) {
        EXPECT_NEAR(sine(a), std::sin(a), 1e-12) << a;
        EXPECT_NEAR(cosine(a), std::cos(a), 1e-12) << a;
    }
    for (int i = -200000; i <= 200000; i++) {
        const float a = float(i) * 0.01f;
        ASSERT_NEAR(float(sine(a)), std::sin(a), 2e-7f) << a;
        ASSERT_NEAR(float(cosine(a)), std::cos(a), 2e-7f) << a;
    }
    EXPECT_EQ(sine(0), 0.0);
    EXPECT_EQ(cosine(0), 1.0);
    EXPECT_TRUE(std::isnan(sine(INFINITY)));
    EXPECT_TRUE(std::isnan(cosine(NAN)));
}

// sine.cpp: sine and cosine from a reduction to a quarter turn and their Taylor series there.
#include "core/sine.h"
#include <cmath>
#include <cstdint>

namespace {

constexpr double TWO_OVER_PI = 0.63661977236758134308;
// Pi/2 in two parts: the first has few enough bits that its multiple by a quarter-turn count
// below 2^20 is exact.
constexpr double HALF_PI_HIGH = 1.57079632673412561417;
constexpr double HALF_PI_LOW = 6.07710050650619224932e-11;

// The series up to x^15 and x^16: below a 1e-14 error on [-pi/4, pi/4].
double sineNearZero(double x) {
    const double x2 = x * x;
    double sum = -1.0 / 1307674368000.0;
    sum = sum * x2 + 1.0 / 6227020800.0;
    sum = sum * x2 - 1.0 / 39916800.0;
    sum = sum * x2 + 1.0 / 362880.0;
    sum = sum * x2 - 1.0 / 5040.0;
    sum = sum * x2 + 1.0 / 120.0;
    sum = sum * x2 - 1.0 / 6.0;
    return x + x * x2 * sum;
}

double cosineNearZero(double x) {
    const double x2 = x * x;
    double sum = 1.0 / 20922789888000.0;
    sum = sum * x2 - 1.0 / 87178291200.0;
    sum = sum * x2 + 1.0 / 479001600.0;
    sum = sum * x2 - 1.0 / 3628800.0;
    sum = sum * x2 + 1.0 / 40320.0;
    sum = sum * x2 - 1.0 / 720.0;
    sum = sum * x2 + 1.0 / 24.0;
    return 1.0 - 0.5 * x2 + x2 * x2 * sum;
}

// The sine of radians + quarter turns.
double sineOfQuarters(double radians, int quarters) {
    if (!std::isfinite(radians)) return radians - radians;
    const double turns = std::floor(radians * TWO_OVER_PI + 0.5);
    const double rest = (radians - turns * HALF_PI_HIGH) - turns * HALF_PI_LOW;
    switch ((int64_t(turns) + quarters) & 3) {
    case 0: return sineNearZero(rest);
    case 1: return cosineNearZero(rest);
    case 2: return -sineNearZero(rest);
    default: return -cosineNearZero(rest);
    }
}

} // namespace

double sine(double radians) { return sineOfQuarters(radians, 0); }
double cosine(double radians) { return sineOfQuarters(radians, 1); }

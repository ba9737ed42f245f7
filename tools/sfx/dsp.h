// dsp.h: the few signal-processing pieces both sound generators share: a seeded noise source,
// band-limited oscillators and a state-variable filter that stays stable at any cutoff.
#pragma once
#include <cmath>
#include <cstdint>

namespace dsp {

constexpr double kPi = 3.14159265358979323846;

// Our own generator, not <random>: its sequences must be the same on every build.
struct Noise {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    explicit Noise(uint64_t seed = 1) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return uniform() * 2.0 - 1.0; }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

// Smooths the step of a naive saw or square so sweeps up high do not alias into whistles.
inline double polyBlep(double phase, double step) {
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double sawWave(double phase, double step) { return 2.0 * phase - 1.0 - polyBlep(phase, step); }

inline double pulseWave(double phase, double step, double width) {
    double value = phase < width ? 1.0 : -1.0;
    value += polyBlep(phase, step);
    double shifted = phase - width;
    if (shifted < 0.0) shifted += 1.0;
    value -= polyBlep(shifted, step);
    return value;
}

inline double triangleWave(double phase) { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }

enum FilterMode { FILTER_LOW, FILTER_BAND, FILTER_HIGH };

// Topology-preserving state-variable filter; band output is normalised to unity peak gain.
struct Filter {
    double ic1 = 0.0, ic2 = 0.0;
    double process(double input, double cutoff, double q, double rate, FilterMode mode) {
        double limited = std::fmin(std::fmax(cutoff, 10.0), rate * 0.45);
        double g = std::tan(kPi * limited / rate);
        double k = 1.0 / std::fmax(q, 0.1);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = input - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        if (mode == FILTER_LOW) return v2;
        if (mode == FILTER_BAND) return k * v1;
        return input - k * v1 - v2;
    }
};

} // namespace dsp

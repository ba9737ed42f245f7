// instruments.cpp: additive synthesis of looped tones, so every loop is seamless (each partial
// completes whole cycles within it), and time-domain synthesis of the drums.
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "../sfx/dsp.h"

namespace {

constexpr double kToneRate = kModBaseRate;
constexpr double kDrumRate = 2.0 * kModBaseRate;
constexpr int kLoopLength = 4096; // long enough for slow chorus beating and width sweeps
constexpr double kPeak = 0.95;
constexpr double kOneShotMaxSeconds = 1.4;

double rolloff(int harmonic, double bright) {
    double corner = 0.6 + 14.0 * bright * bright;
    double over = (harmonic - 1) / corner;
    return 1.0 / (1.0 + over * over);
}

// Amplitude and phase of one harmonic of the wave's spectrum.
void harmonicOf(const InstrumentSpec& patch, int h, double width, double& amplitude, double& phase) {
    phase = 0.0;
    switch (patch.wave) {
    case TONE_SAW:
    case TONE_STRINGS: amplitude = 1.0 / h; break;
    case TONE_SQUARE: amplitude = h % 2 ? 1.0 / h : 0.0; break;
    case TONE_PULSE:
        amplitude = 2.0 * std::sin(h * dsp::kPi * width) / h;
        phase = dsp::kPi / 2.0 - dsp::kPi * h * width;
        break;
    case TONE_TRIANGLE: amplitude = h % 2 ? ((h / 2) % 2 ? -1.0 : 1.0) / (h * h) : 0.0; break;
    case TONE_SINE: amplitude = h == 1 ? 1.0 : 0.0; break;
    case TONE_ORGAN: {
        static const double kDrawbars[9] = {0.0, 1.0, 0.8, 0.55, 0.3, 0.0, 0.22, 0.0, 0.15};
        amplitude = h < 9 ? kDrawbars[h] : 0.0;
        break;
    }
    case TONE_BELL: amplitude = 0.0; break;
    }
}

// 1 at the onset falling to exactly 0 where the loop begins, so the loop never sees it move.
double settleCurve(double position) {
    const double floor = std::exp(-4.0);
    return (std::exp(-4.0 * std::clamp(position, 0.0, 1.0)) - floor) / (1.0 - floor);
}

void normalise(Sample& sample) {
    float peak = 1e-6f;
    for (float value : sample.data) peak = std::max(peak, std::fabs(value));
    for (float& value : sample.data) value *= static_cast<float>(kPeak) / peak;
}

int evenAtLeast(double samples, int minimum) {
    int value = std::max(minimum, static_cast<int>(std::ceil(samples)));
    return value + (value % 2);
}

// Bells have partials at no whole-number ratio: they cannot loop, so they ring out once.
Sample synthesizeBell(const std::string& name, const InstrumentSpec& patch, int cycleLength) {
    static const double kRatios[] = {1.0, 2.0, 2.76, 4.07, 5.40};
    static const double kLevels[] = {1.0, 0.5, 0.45, 0.25, 0.15};
    Sample sample{.name = name, .data = {}, .loopStart = 0, .loopLength = 0, .volume = patch.volume};
    double fundamental = kToneRate / cycleLength;
    double tau = patch.decayMs * kToneRate / 1000.0;
    int length = evenAtLeast(std::min(tau * 5.0, kOneShotMaxSeconds * kToneRate), 64);
    int attack = std::max(2, static_cast<int>(patch.attackMs * kToneRate / 1000.0));
    for (int i = 0; i < length; ++i) {
        double value = 0.0;
        for (int p = 0; p < 5; ++p)
            value += kLevels[p] * std::exp(-i * (1.0 + p * 0.8) / tau) *
                     std::sin(2.0 * dsp::kPi * fundamental * kRatios[p] * i / kToneRate);
        double fade = std::min({1.0, static_cast<double>(i) / attack, (length - i) / (0.1 * length)});
        sample.data.push_back(static_cast<float>(value * fade));
    }
    normalise(sample);
    return sample;
}

} // namespace

Sample synthesizeTone(const std::string& name, const InstrumentSpec& patch, int cycleLength) {
    if (patch.wave == TONE_BELL) return synthesizeBell(name, patch, cycleLength);
    Sample sample{.name = name, .data = {}, .loopStart = 0, .loopLength = 0, .volume = patch.volume};
    const int cyclesPerLoop = kLoopLength / cycleLength;
    const int maxHarmonic = cycleLength / 2 - 1;
    int detune = patch.wave == TONE_STRINGS ? std::max(patch.detune, 2) : patch.detune;
    std::vector<int> voiceCycles{cyclesPerLoop};
    if (detune >= 1) voiceCycles.push_back(cyclesPerLoop + 1);
    if (detune >= 2) voiceCycles.push_back(cyclesPerLoop - 1);

    bool oneShot = patch.sustain <= 0.0;
    double attack = std::max(1.0, patch.attackMs) * kToneRate / 1000.0;
    double decay = std::max(1.0, patch.decayMs) * kToneRate / 1000.0;
    int settle = evenAtLeast(attack + decay, 2);
    int length = oneShot ? evenAtLeast(std::min(attack + decay * 5.0, kOneShotMaxSeconds * kToneRate), 64)
                         : settle + kLoopLength;
    if (!oneShot) {
        sample.loopStart = settle;
        sample.loopLength = kLoopLength;
    }
    dsp::Noise noise(static_cast<uint64_t>(cycleLength) * 131 + static_cast<uint64_t>(patch.wave));
    std::vector<double> voicePhase;
    for (size_t v = 0; v < voiceCycles.size() * static_cast<size_t>(maxHarmonic + 1); ++v)
        voicePhase.push_back(noise.uniform() * 2.0 * dsp::kPi);

    for (int i = 0; i < length; ++i) {
        double sinceAttack = std::max(0.0, i - attack);
        double change = oneShot ? std::exp(-sinceAttack / decay)
                                : (i < attack ? 1.0 : settleCurve(sinceAttack / (settle - attack)));
        double level = i < attack ? i / attack : oneShot ? change : patch.sustain + (1.0 - patch.sustain) * change;
        if (oneShot) level *= std::min(1.0, (length - i) / (0.15 * length));
        double bright = std::clamp(patch.bright + patch.bite * change, 0.0, 1.0);
        double width = patch.pulseWidth + patch.pulseSweep * std::sin(2.0 * dsp::kPi * i / kLoopLength);
        double value = 0.0;
        for (int h = 1; h <= maxHarmonic; ++h) {
            double amplitude = 0.0, phase = 0.0;
            harmonicOf(patch, h, width, amplitude, phase);
            if (amplitude == 0.0) continue;
            amplitude *= rolloff(h, bright);
            if (oneShot) amplitude *= std::exp(-sinceAttack * (h - 1) * 0.15 / decay); // plucks mellow as they fade
            for (size_t v = 0; v < voiceCycles.size(); ++v)
                value +=
                    amplitude * std::sin(2.0 * dsp::kPi * h * voiceCycles[v] * i / kLoopLength + phase +
                                         voicePhase[v * static_cast<size_t>(maxHarmonic + 1) + static_cast<size_t>(h)]);
        }
        sample.data.push_back(static_cast<float>(value * level));
    }
    normalise(sample);
    return sample;
}

namespace {

struct DrumVoice {
    dsp::Noise noise{7};
    dsp::Filter filter, metalFilter;
    double phase = 0.0;
};

double kickAt(DrumVoice& voice, const DrumSpec& patch, double t) {
    double frequency = patch.kickHz * (1.0 + 4.0 * std::exp(-t / 0.03));
    voice.phase += frequency / kDrumRate;
    double body = std::sin(2.0 * dsp::kPi * voice.phase) * std::exp(-t / (0.16 * patch.decay));
    return body + 0.35 * voice.noise.bipolar() * std::exp(-t / 0.002);
}

double snareAt(DrumVoice& voice, const DrumSpec& patch, double t) {
    voice.phase += patch.snareHz * (1.0 + 0.5 * std::exp(-t / 0.01)) / kDrumRate;
    double tone = 0.55 * std::sin(2.0 * dsp::kPi * voice.phase) * std::exp(-t / 0.05);
    double rattle = voice.filter.process(voice.noise.bipolar(), 1400.0, 0.7, kDrumRate, dsp::FILTER_HIGH);
    return tone + 0.9 * rattle * std::exp(-t / (0.11 * patch.decay));
}

// Six detuned square waves, as cymbals are made in analogue drum machines, plus some air.
double metalAt(DrumVoice& voice, const DrumSpec& patch, double t, double decaySeconds) {
    static const double kPartials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double metal = 0.0;
    for (double partial : kPartials) metal += std::fmod(t * partial * 1.7 * patch.hatBright, 1.0) < 0.5 ? 1.0 : -1.0;
    double mixed = metal / 6.0 + 0.6 * voice.noise.bipolar();
    return voice.metalFilter.process(mixed, 5200.0, 0.9, kDrumRate, dsp::FILTER_HIGH) * std::exp(-t / decaySeconds);
}

struct DrumShape {
    const char* name;
    double seconds;
    double volumeShare;
};
const DrumShape kDrumShapes[DRUM_COUNT] = {
    {"kick", 0.40, 1.0},     {"snare", 0.30, 0.9},      {"hat", 0.10, 0.55},
    {"open hat", 0.35, 0.5}, {"kick+snare", 0.35, 1.0}, {"kick+crash", 1.2, 1.0},
};

} // namespace

Sample synthesizeDrum(DrumSound sound, const DrumSpec& patch) {
    const DrumShape& shape = kDrumShapes[sound];
    Sample sample{.name = shape.name,
                  .data = {},
                  .loopStart = 0,
                  .loopLength = 0,
                  .volume = std::clamp(static_cast<int>(patch.volume * shape.volumeShare), 1, 64)};
    int length = evenAtLeast(shape.seconds * kDrumRate, 64);
    DrumVoice kick, snare, metal;
    for (int i = 0; i < length; ++i) {
        double t = i / kDrumRate;
        double value = 0.0;
        switch (sound) {
        case DRUM_KICK: value = kickAt(kick, patch, t); break;
        case DRUM_SNARE: value = snareAt(snare, patch, t); break;
        case DRUM_HAT: value = metalAt(metal, patch, t, 0.025); break;
        case DRUM_OPEN_HAT: value = metalAt(metal, patch, t, 0.12); break;
        case DRUM_KICK_SNARE: value = 0.75 * kickAt(kick, patch, t) + 0.7 * snareAt(snare, patch, t); break;
        case DRUM_KICK_CRASH: value = 0.8 * kickAt(kick, patch, t) + 0.5 * metalAt(metal, patch, t, 0.45); break;
        case DRUM_COUNT: break;
        }
        double fade = std::min(1.0, (length - i) / (0.2 * length));
        sample.data.push_back(static_cast<float>(value * fade));
    }
    normalise(sample);
    return sample;
}

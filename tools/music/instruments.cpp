// instruments.cpp: additive synthesis of looped tones, so every loop is seamless (each partial
// completes whole cycles within it), and time-domain synthesis of the drums.
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "../sfx/dsp.h"

namespace {

constexpr double kToneRate = kModBaseRate;
constexpr int kLoopLength = 4096; // long enough for slow chorus beating and width sweeps
constexpr double kPeak = 0.99;
constexpr double kOneShotMaxSeconds = 1.4;

// The high shelf: harmonics above about 1.6 kHz (at the pitch the sample is made at) lifted by
// `air` dB, so leads and chords keep their edge in a mix.
double shelf(int harmonic, int cycleLength, double air) {
    double corner = 1600.0 / (kToneRate / cycleLength);
    double x = harmonic / corner;
    return 1.0 + (std::pow(10.0, air / 20.0) - 1.0) * x * x / (1.0 + x * x);
}

double rolloff(int harmonic, double bright) {
    double corner = 0.6 + 14.0 * bright * bright;
    double over = (harmonic - 1) / corner;
    return 1.0 / (1.0 + over * over);
}

// Amplitude of one harmonic of the wave's spectrum (the phases are set for the mix, below).
double harmonicOf(const InstrumentSpec& patch, int h, double width) {
    double amplitude = 0.0;
    switch (patch.wave) {
    case TONE_SAW:
    case TONE_STRINGS: amplitude = 1.0 / h; break;
    case TONE_SQUARE: amplitude = h % 2 ? 1.0 / h : 0.0; break;
    case TONE_PULSE: amplitude = 2.0 * std::sin(h * dsp::kPi * width) / h; break;
    case TONE_TRIANGLE: amplitude = h % 2 ? ((h / 2) % 2 ? -1.0 : 1.0) / (h * h) : 0.0; break;
    case TONE_SINE: amplitude = h == 1 ? 1.0 : 0.0; break;
    case TONE_ORGAN: {
        static const double kDrawbars[9] = {0.0, 1.0, 0.8, 0.55, 0.3, 0.0, 0.22, 0.0, 0.15};
        amplitude = h < 9 ? kDrawbars[h] : 0.0;
        break;
    }
    case TONE_BELL: amplitude = 0.0; break;
    }
    return amplitude;
}

// 1 at the onset falling to exactly 0 where the loop begins, so the loop never sees it move.
double settleCurve(double position) {
    const double floor = std::exp(-4.0);
    return (std::exp(-4.0 * std::clamp(position, 0.0, 1.0)) - floor) / (1.0 - floor);
}

// A gentle saturation flattens the onset's peak against the body of the note, as a driven
// amplifier does; a pointwise curve keeps every loop seamless.
void saturate(Sample& sample, double drive) {
    if (drive <= 0.0) return;
    float peak = 1e-6f;
    for (float value : sample.data) peak = std::max(peak, std::fabs(value));
    for (float& value : sample.data) value = static_cast<float>(std::tanh(drive * value / peak));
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

// Bells have partials at no whole-number ratio: they cannot loop, so they ring out once. The
// upper partials (their shimmer) follow `bright` and `air`, and die away fastest.
Sample synthesizeBell(const std::string& name, const InstrumentSpec& patch, int cycleLength) {
    static const double kRatios[] = {1.0, 2.0, 2.76, 4.07, 5.40, 6.80, 8.30, 9.90};
    static const double kLevels[] = {1.0, 0.5, 0.45, 0.25, 0.15, 0.12, 0.09, 0.06};
    constexpr int kBodyPartials = 5;
    Sample sample{.name = name, .data = {}, .loopStart = 0, .loopLength = 0, .volume = patch.volume};
    double fundamental = kToneRate / cycleLength;
    double tau = patch.decayMs * kToneRate / 1000.0;
    int length = evenAtLeast(std::min(tau * 5.0, kOneShotMaxSeconds * kToneRate), 64);
    int attack = std::max(2, static_cast<int>(patch.attackMs * kToneRate / 1000.0));
    double shimmer = patch.bright * std::pow(10.0, patch.air / 20.0);
    for (int i = 0; i < length; ++i) {
        double value = 0.0;
        for (int p = 0; p < static_cast<int>(std::size(kRatios)); ++p) {
            if (fundamental * kRatios[p] >= kToneRate / 2.0) break;
            double level = kLevels[p] * (p < kBodyPartials ? 1.0 : shimmer);
            value += level * std::exp(-i * (1.0 + p * 0.8) / tau) *
                     std::sin(2.0 * dsp::kPi * fundamental * kRatios[p] * i / kToneRate);
        }
        double fade = std::min({1.0, static_cast<double>(i) / attack, (length - i) / (0.1 * length)});
        sample.data.push_back(static_cast<float>(value * fade));
    }
    saturate(sample, patch.drive);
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
    // Phases after Schroeder: each partial is set against the power of those below it, which
    // spreads the wave's energy evenly over the cycle. The tone sounds the same as with its
    // partials in line, but its peaks sit far lower, so the mix is louder at the same peak.
    // Each chorus voice is the same wave shifted in time.
    std::vector<double> powerOf(static_cast<size_t>(maxHarmonic + 1), 0.0);
    double totalPower = 0.0;
    for (int h = 1; h <= maxHarmonic; ++h) {
        double amplitude =
            harmonicOf(patch, h, patch.pulseWidth) * rolloff(h, patch.bright) * shelf(h, cycleLength, patch.air);
        powerOf[static_cast<size_t>(h)] = amplitude * amplitude;
        totalPower += amplitude * amplitude;
    }
    std::vector<double> spreadPhase(static_cast<size_t>(maxHarmonic + 1), 0.0);
    for (int h = 2; h <= maxHarmonic; ++h) {
        double sum = 0.0;
        for (int l = 1; l < h; ++l) sum += (h - l) * powerOf[static_cast<size_t>(l)] / std::max(totalPower, 1e-12);
        spreadPhase[static_cast<size_t>(h)] = -2.0 * dsp::kPi * sum;
    }
    std::vector<double> voicePhase;
    for (size_t v = 0; v < voiceCycles.size(); ++v) {
        double shift = v == 0 ? 0.0 : noise.uniform() * 2.0 * dsp::kPi;
        for (int h = 0; h <= maxHarmonic; ++h) voicePhase.push_back(spreadPhase[static_cast<size_t>(h)] + h * shift);
    }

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
            double amplitude = harmonicOf(patch, h, width);
            if (amplitude == 0.0) continue;
            amplitude *= rolloff(h, bright) * shelf(h, cycleLength, patch.air);
            if (oneShot) amplitude *= std::exp(-sinceAttack * (h - 1) * 0.15 / decay); // plucks mellow as they fade
            for (size_t v = 0; v < voiceCycles.size(); ++v)
                value +=
                    amplitude * std::sin(2.0 * dsp::kPi * h * voiceCycles[v] * i / kLoopLength +
                                         voicePhase[v * static_cast<size_t>(maxHarmonic + 1) + static_cast<size_t>(h)]);
        }
        sample.data.push_back(static_cast<float>(value * level));
    }
    saturate(sample, patch.drive);
    normalise(sample);
    return sample;
}

namespace {

// The rate of the drums' note (the top ProTracker period), so they play back at their own rate.
constexpr double kDrumRate = 3546895.0 / 113.0;
constexpr double kDrumPeak = 0.97;

struct DrumVoice {
    dsp::Noise noise{7};
    dsp::Filter filter, metalFilter, airFilter, clapFilter;
    double phase = 0.0;
};

// A falling sine with a click on top, driven into saturation for punch.
double kickAt(DrumVoice& voice, const DrumSpec& patch, double t) {
    double frequency = patch.kickHz * (1.0 + patch.kickSweep * std::exp(-t / (patch.kickPunchMs / 1000.0)));
    voice.phase += frequency / kDrumRate;
    double drive = std::max(patch.kickDrive, 0.1);
    double body = std::tanh(drive * std::sin(2.0 * dsp::kPi * voice.phase)) / std::tanh(std::min(drive, 3.0)) *
                  std::exp(-t / (patch.kickBoom * patch.decay));
    double click = voice.filter.process(voice.noise.bipolar(), 3000.0, 0.7, kDrumRate, dsp::FILTER_HIGH);
    return 0.95 * body + patch.kickClick * click * std::exp(-t / 0.004);
}

// Hands clapped: a few quick bursts of band-passed noise, then a short room tail.
double clapAt(DrumVoice& voice, double t, double decay) {
    constexpr double kBurst = 0.011;
    double burst =
        t < 3.0 * kBurst ? std::exp(-std::fmod(t, kBurst) / 0.003) : std::exp(-(t - 3.0 * kBurst) / (0.09 * decay));
    return 1.6 * voice.clapFilter.process(voice.noise.bipolar(), 1150.0, 1.4, kDrumRate, dsp::FILTER_BAND) * burst;
}

// Two tones for the shell and a long burst of bright noise for the wires.
double snareAt(DrumVoice& voice, const DrumSpec& patch, double t) {
    voice.phase += patch.snareHz * (1.0 + 0.4 * std::exp(-t / 0.012)) / kDrumRate;
    double shell = std::sin(2.0 * dsp::kPi * voice.phase) + 0.5 * std::sin(2.0 * dsp::kPi * voice.phase * 1.71);
    double white = std::tanh(1.5 * voice.noise.bipolar());
    double wires = voice.filter.process(white, patch.snareWiresHz, 0.6, kDrumRate, dsp::FILTER_HIGH);
    double air = voice.airFilter.process(white, 6000.0, 0.7, kDrumRate, dsp::FILTER_HIGH);
    double snare = patch.snareTone * shell * std::exp(-t / 0.045) +
                   (0.65 * wires + 0.3 * air) * std::exp(-t / (patch.snareSnap * patch.decay));
    if (patch.clap <= 0.0) return snare;
    double clapped = std::clamp(patch.clap, 0.0, 1.0);
    return (1.0 - clapped) * snare + clapped * clapAt(voice, t, patch.decay);
}

// Six detuned square waves, as cymbals are made in analogue drum machines, plus some air.
double metalAt(DrumVoice& voice, const DrumSpec& patch, double t, double decaySeconds) {
    static const double kPartials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double metal = 0.0;
    for (double partial : kPartials) metal += std::fmod(t * partial * 1.7 * patch.hatBright, 1.0) < 0.5 ? 1.0 : -1.0;
    double mixed = patch.hatMetal * metal / 6.0 + patch.hatHiss * voice.noise.bipolar();
    double bright = voice.metalFilter.process(mixed, patch.hatCutHz, 0.8, kDrumRate, dsp::FILTER_HIGH);
    double attack = std::min(1.0, t / 0.0015);
    return patch.hatLevel * 1.6 * bright * attack * std::exp(-t / decaySeconds);
}

// The toms are of the kit's make: driven as hard as its kick, their skin struck as its beater.
double tomAt(DrumVoice& voice, const DrumSpec& patch, double t, double pitch) {
    voice.phase += patch.tomHz * pitch * (1.0 + 0.8 * std::exp(-t / 0.04)) / kDrumRate;
    double skin = (0.05 + 0.25 * patch.kickClick) * voice.noise.bipolar() * std::exp(-t / 0.01);
    double drive = std::max(0.5, 0.45 * patch.kickDrive);
    return std::tanh(drive * std::sin(2.0 * dsp::kPi * voice.phase)) * std::exp(-t / (0.2 * patch.decay)) + skin;
}

struct DrumShape {
    const char* name;
    double seconds;
};
const DrumShape kDrumShapes[DRUM_COUNT] = {
    {"kick", 0.45},      {"snare", 0.40},      {"hat", 0.09},        {"open hat", 0.40}, {"kick+hat", 0.45},
    {"snare+hat", 0.40}, {"kick+snare", 0.45}, {"kick+crash", 1.40}, {"high tom", 0.45}, {"low tom", 0.55},
};

// Hits that sound together would add up past full scale; they saturate gently instead.
double softLimit(double value) {
    return std::abs(value) < 0.8 ? value : std::copysign(0.8 + 0.2 * std::tanh((std::abs(value) - 0.8) / 0.2), value);
}

} // namespace

Sample synthesizeDrum(DrumSound sound, const DrumSpec& patch) {
    const DrumShape& shape = kDrumShapes[sound];
    Sample sample{
        .name = shape.name, .data = {}, .loopStart = 0, .loopLength = 0, .volume = std::clamp(patch.volume, 1, 64)};
    int length = evenAtLeast(shape.seconds * kDrumRate, 64);
    DrumVoice kick, snare, metal;
    for (int i = 0; i < length; ++i) {
        double t = i / kDrumRate;
        double value = 0.0;
        switch (sound) {
        case DRUM_KICK: value = kickAt(kick, patch, t); break;
        case DRUM_SNARE: value = snareAt(snare, patch, t); break;
        case DRUM_HAT: value = metalAt(metal, patch, t, patch.hatClosed); break;
        case DRUM_OPEN_HAT: value = metalAt(metal, patch, t, patch.hatOpen); break;
        case DRUM_KICK_HAT: value = kickAt(kick, patch, t) + metalAt(metal, patch, t, patch.hatClosed); break;
        case DRUM_SNARE_HAT: value = snareAt(snare, patch, t) + metalAt(metal, patch, t, patch.hatClosed); break;
        case DRUM_KICK_SNARE: value = 0.7 * kickAt(kick, patch, t) + 0.65 * snareAt(snare, patch, t); break;
        case DRUM_KICK_CRASH: value = 0.8 * kickAt(kick, patch, t) + 0.6 * metalAt(metal, patch, t, 0.5); break;
        case DRUM_HIGH_TOM: value = tomAt(kick, patch, t, 1.5); break;
        case DRUM_LOW_TOM: value = tomAt(kick, patch, t, 1.0); break;
        case DRUM_COUNT: break;
        }
        double fade = std::min(1.0, (length - i) / (0.2 * length));
        sample.data.push_back(static_cast<float>(kDrumPeak * softLimit(value * fade)));
    }
    return sample;
}

// render.cpp: synthesises an effect's layers and brings every effect to the same loudness.
#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "recipe.h"
#include "sound_figures.h"

namespace {

// Every effect is levelled to the same momentary loudness (the loudest 400 ms, weighted as the
// ear hears), so a low explosion is not buried and a bright chirp does not shout.
constexpr double kTargetLoudness = -10.0; // LUFS; the game plays effects at a low channel volume, under louder music
constexpr double kPeakCeiling = 0.89;     // -1 dBFS: headroom so the game's mixer never clips one effect
constexpr double kMaxDrive = 3.0;         // how far past the ceiling the soft limiter may be pushed
constexpr double kEdgeFadeMs = 4.0;
constexpr int kLevelPasses = 4; // the limiter takes a little loudness off; each pass makes up for it

double sweepAt(const Sweep& points, double position) {
    if (points.size() == 1) return points[0];
    double scaled = std::clamp(position, 0.0, 1.0) * static_cast<double>(points.size() - 1);
    size_t index = std::min(static_cast<size_t>(scaled), points.size() - 2);
    double fraction = scaled - static_cast<double>(index);
    double from = std::max(points[index], 1e-3), to = std::max(points[index + 1], 1e-3);
    return from * std::pow(to / from, fraction);
}

double envelopeAt(const EffectLayer& layer, int sample, int length) {
    double ms = sample * 1000.0 / kEffectRate;
    double level = layer.attackMs > 0.0 ? std::min(1.0, ms / layer.attackMs) : 1.0;
    if (layer.decayMs > 0.0 && ms > layer.attackMs) level *= std::exp(-(ms - layer.attackMs) / layer.decayMs);
    double fadeSamples = std::max(1.0, layer.fadeMs * kEffectRate / 1000.0);
    double remaining = static_cast<double>(length - sample);
    if (remaining < fadeSamples) level *= remaining / fadeSamples;
    if (layer.tremoloDepth > 0.0)
        level *= 1.0 - layer.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * dsp::kPi * layer.tremoloHz * ms / 1000.0));
    return level;
}

struct Voice {
    double phase = 0.0, modPhase = 0.0, held = 0.0;
    double wander = 0.0, wanderTarget = 0.0;
    dsp::Filter filter;
    dsp::Noise noise;
    explicit Voice(uint64_t seed) : noise(seed) {}
};

double oscillate(const EffectLayer& layer, Voice& voice, int sample, double frequency, double envelope) {
    double step = std::min(frequency / kEffectRate, 0.45);
    double value = 0.0;
    switch (layer.wave) {
    case WAVE_SINE: {
        double modulation = 0.0;
        if (layer.fmIndex > 0.0) {
            voice.modPhase = std::fmod(voice.modPhase + step * layer.fmRatio, 1.0);
            modulation = layer.fmIndex * envelope * std::sin(2.0 * dsp::kPi * voice.modPhase);
        }
        value = std::sin(2.0 * dsp::kPi * voice.phase + modulation);
        break;
    }
    case WAVE_SQUARE: value = dsp::pulseWave(voice.phase, step, 0.5); break;
    case WAVE_PULSE: value = dsp::pulseWave(voice.phase, step, layer.pulseWidth); break;
    case WAVE_SAW: value = dsp::sawWave(voice.phase, step); break;
    case WAVE_TRIANGLE: value = dsp::triangleWave(voice.phase); break;
    case WAVE_NOISE:
        if (sample % std::max(1, layer.holdSamples * kEffectRate / kHoldRate) == 0) voice.held = voice.noise.bipolar();
        value = voice.held;
        break;
    }
    voice.phase = std::fmod(voice.phase + step, 1.0);
    return value;
}

double pitchOffset(const EffectLayer& layer, Voice& voice, int sample) {
    double seconds = static_cast<double>(sample) / kEffectRate;
    double semitones = layer.vibratoSemitones * std::sin(2.0 * dsp::kPi * layer.vibratoHz * seconds);
    if (layer.jitter > 0.0) {
        // A fresh target every 20 ms, approached smoothly: a wavering voice, not a buzz.
        if (sample % (kEffectRate / 50) == 0) voice.wanderTarget = voice.noise.bipolar() * layer.jitter;
        voice.wander += (voice.wanderTarget - voice.wander) * 0.002;
        semitones += voice.wander;
    }
    return std::pow(2.0, semitones / 12.0);
}

void renderLayer(const EffectLayer& layer, uint64_t seed, std::vector<double>& mix) {
    int total = static_cast<int>(mix.size());
    int start = std::clamp(static_cast<int>(layer.startMs * kEffectRate / 1000.0), 0, total);
    int length = layer.lengthMs < 0.0
                     ? total - start
                     : std::min(total - start, static_cast<int>(layer.lengthMs * kEffectRate / 1000.0));
    Voice voice(seed);
    static const dsp::FilterMode kModes[] = {dsp::FILTER_LOW, dsp::FILTER_LOW, dsp::FILTER_BAND, dsp::FILTER_HIGH};
    for (int i = 0; i < length; ++i) {
        double position = static_cast<double>(i) / std::max(1, length - 1);
        double envelope = envelopeAt(layer, i, length);
        double frequency = sweepAt(layer.frequency, position) * pitchOffset(layer, voice, i);
        double value = oscillate(layer, voice, i, frequency, envelope);
        if (layer.filter != LAYER_UNFILTERED)
            value = voice.filter.process(value, sweepAt(layer.cutoff, position), layer.q, kEffectRate,
                                         kModes[layer.filter]);
        mix[static_cast<size_t>(start + i)] += value * envelope * layer.gain;
    }
}

std::vector<float> limited(const std::vector<double>& mix, double gain) {
    size_t edge = static_cast<size_t>(kEdgeFadeMs * kEffectRate / 1000.0);
    std::vector<float> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        double fade = std::min({1.0, static_cast<double>(i) / edge, static_cast<double>(mix.size() - 1 - i) / edge});
        samples[i] = static_cast<float>(kPeakCeiling * std::tanh(mix[i] * gain / kPeakCeiling) * fade);
    }
    return samples;
}

double loudnessOf(const std::vector<float>& samples) {
    return loudestMoment(Audio{.rate = kEffectRate, .channels = 1, .samples = samples});
}

} // namespace

std::vector<float> renderEffect(const EffectRecipe& recipe) {
    std::vector<double> mix(static_cast<size_t>(recipe.lengthMs * kEffectRate / 1000.0), 0.0);
    for (size_t i = 0; i < recipe.layers.size(); ++i) renderLayer(recipe.layers[i], recipe.seed * 977u + i, mix);

    // Noise layers and asymmetric waves leave a DC offset that would click when the effect starts.
    double previousIn = 0.0, previousOut = 0.0;
    for (double& value : mix) {
        double out = value - previousIn + 0.995 * previousOut;
        previousIn = value;
        previousOut = out;
        value = out;
    }
    double peak = 1e-9;
    for (double value : mix) peak = std::max(peak, std::fabs(value));
    // Noise bursts have tall, rare peaks: a soft limiter lets them reach the loudness of the
    // tonal effects instead of being turned down to fit their loudest spike.
    double target = kTargetLoudness + recipe.trimDb;
    double gain = kPeakCeiling / peak;
    for (int pass = 0; pass < kLevelPasses; ++pass) {
        gain *= std::pow(10.0, (target - loudnessOf(limited(mix, gain))) / 20.0);
        gain = std::min(gain, kMaxDrive * kPeakCeiling / peak);
    }
    return limited(mix, gain);
}

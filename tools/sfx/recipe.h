// recipe.h: an effect as authored in content/sfx: a length, a loudness trim and layers of
// oscillators or noise, each with its own pitch sweep, envelope and filter sweep.
#pragma once
#include <string>
#include <vector>

enum LayerWave { WAVE_SINE, WAVE_SQUARE, WAVE_PULSE, WAVE_SAW, WAVE_TRIANGLE, WAVE_NOISE };
enum LayerFilter { LAYER_UNFILTERED, LAYER_LOWPASS, LAYER_BANDPASS, LAYER_HIGHPASS };

// Points spread evenly over the layer's length; values between them glide exponentially.
using Sweep = std::vector<double>;

struct EffectLayer {
    LayerWave wave = WAVE_SINE;
    Sweep frequency{440.0};
    double gain = 1.0;
    double startMs = 0.0;
    double lengthMs = -1.0; // -1: to the end of the effect
    double attackMs = 2.0;
    double decayMs = 0.0; // exponential time constant; 0 holds the level
    double fadeMs = 10.0; // linear fade to silence at the layer's end
    double pulseWidth = 0.5;
    double vibratoHz = 0.0, vibratoSemitones = 0.0;
    double tremoloHz = 0.0, tremoloDepth = 0.0;
    double jitter = 0.0; // random pitch wander, in semitones
    double fmRatio = 0.0, fmIndex = 0.0;
    int holdSamples = 1; // noise held this many samples (at kHoldRate): grit for debris
    LayerFilter filter = LAYER_UNFILTERED;
    Sweep cutoff{1000.0};
    double q = 0.707;
};

struct EffectRecipe {
    std::string file;
    double lengthMs = 0.0;
    double trimDb = 0.0;
    unsigned seed = 1;
    std::vector<EffectLayer> layers;
};

// Reads every effect of a description file; on a malformed line prints where and returns false.
bool readRecipes(const std::string& path, std::vector<EffectRecipe>& recipes);

// Renders one effect at the game's mixing rate, normalised to the common loudness and faded at
// both ends.
std::vector<float> renderEffect(const EffectRecipe& recipe);

constexpr int kEffectRate = 48000;
constexpr int kHoldRate = 22050; // `hold` counts samples at this rate, as the recipes were tuned
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate);

// recipe.cpp: reads the effect descriptions, one "effect" line followed by its "layer" lines.
#include "recipe.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Turns the text description into recipes, line by line. An "effect" line appends a recipe and
// each "layer" line adds to the latest one, so the order of lines decides which layers belong
// together. A layer's settings pass as key=value words through parseNumbers, which makes a list of
// numbers, and applyLayerKey, which checks the count and stores them. The first line that fails
// ends the reading.
struct WaveName {
    const char* name;
    LayerWave wave;
};
const WaveName kWaveNames[] = {
    {"sine", WAVE_SINE}, {"square", WAVE_SQUARE},     {"pulse", WAVE_PULSE},
    {"saw", WAVE_SAW},   {"triangle", WAVE_TRIANGLE}, {"noise", WAVE_NOISE},
};

// Splits at colons: "880:440:220" gives three values, while "5ms" fails because strtod stops at
// the "m". Empty text yields no items and fails at the end.
bool parseNumbers(const std::string& text, std::vector<double>& out) {
    out.clear();
    std::stringstream parts(text);
    std::string item;
    while (std::getline(parts, item, ':')) {
        char* end = nullptr;
        double value = std::strtod(item.c_str(), &end);
        // For an empty item, as in "880::220", strtod stops at once on the terminator, so the end
        // test alone would accept it as 0.
        if (item.empty() || *end != '\0') return false;
        out.push_back(value);
    }
    return !out.empty();
}

bool setPair(const std::vector<double>& values, double& first, double& second) {
    if (values.size() != 2) return false;
    first = values[0];
    second = values[1];
    return true;
}

// The order of the branches matters. Sweeps come first and take a list of any length, pairs need
// exactly two values, and the size test in the middle then rejects lists for every key below it.
bool applyLayerKey(EffectLayer& layer, const std::string& key, const std::vector<double>& v) {
    if (key == "freq")
        layer.frequency = v;
    else if (key == "lp" || key == "bp" || key == "hp") {
        layer.cutoff = v;
        // A layer holds one filter, so the last filter key wins: "lp=800 hp=200" ends as a
        // high-pass at 200.
        layer.filter = key == "lp" ? LAYER_LOWPASS : key == "bp" ? LAYER_BANDPASS : LAYER_HIGHPASS;
    } else if (key == "vib")
        return setPair(v, layer.vibratoHz, layer.vibratoSemitones);
    else if (key == "trem")
        return setPair(v, layer.tremoloHz, layer.tremoloDepth);
    else if (key == "fm")
        return setPair(v, layer.fmRatio, layer.fmIndex);
    else if (v.size() != 1)
        return false;
    else if (key == "gain")
        layer.gain = v[0];
    else if (key == "start")
        layer.startMs = v[0];
    else if (key == "len")
        layer.lengthMs = v[0];
    else if (key == "attack")
        layer.attackMs = v[0];
    else if (key == "decay")
        layer.decayMs = v[0];
    else if (key == "fade")
        layer.fadeMs = v[0];
    else if (key == "pw")
        layer.pulseWidth = v[0];
    else if (key == "jitter")
        layer.jitter = v[0];
    else if (key == "hold")
        layer.holdSamples = static_cast<int>(v[0]);
    else if (key == "q")
        layer.q = v[0];
    else
        return false;
    return true;
}

// Keys not given keep the defaults of EffectLayer, and a repeated key overwrites the earlier
// value. A failure can leave the layer partly filled.
bool parseLayer(std::stringstream& words, EffectLayer& layer) {
    std::string waveName;
    words >> waveName;
    bool known = false;
    for (const WaveName& entry : kWaveNames)
        if (waveName == entry.name) {
            layer.wave = entry.wave;
            known = true;
        }
    if (!known) return false;
    std::string token;
    std::vector<double> values;
    while (words >> token) {
        size_t equals = token.find('=');
        if (equals == std::string::npos) return false;
        if (!parseNumbers(token.substr(equals + 1), values)) return false;
        if (!applyLayerKey(layer, token.substr(0, equals), values)) return false;
    }
    return true;
}

// The file name and a length above zero must come first, in that order; trim and seed may follow
// in either order, as in "zap.wav 350 seed=7 trim=-3".
bool parseEffect(std::stringstream& words, EffectRecipe& recipe) {
    if (!(words >> recipe.file >> recipe.lengthMs) || recipe.lengthMs <= 0.0) return false;
    std::string token;
    while (words >> token) {
        if (token.rfind("trim=", 0) == 0)
            recipe.trimDb = std::atof(token.c_str() + 5);
        else if (token.rfind("seed=", 0) == 0)
            recipe.seed = static_cast<unsigned>(std::atoi(token.c_str() + 5));
        else
            return false;
    }
    return true;
}

} // namespace

bool readRecipes(const std::string& path, std::vector<EffectRecipe>& recipes) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "gen_sfx: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::stringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        // Stays false for an unknown keyword and for a layer that comes before the first effect,
        // so both are reported as errors.
        bool ok = false;
        if (keyword == "effect") {
            recipes.emplace_back();
            ok = parseEffect(words, recipes.back());
        } else if (keyword == "layer" && !recipes.empty()) {
            recipes.back().layers.emplace_back();
            ok = parseLayer(words, recipes.back().layers.back());
        }
        if (!ok) {
            std::fprintf(stderr, "%s:%d: cannot read \"%s\"\n", path.c_str(), lineNumber, line.c_str());
            return false;
        }
    }
    // Can only be checked after the last line, since an effect's layers follow it.
    for (const EffectRecipe& recipe : recipes)
        if (recipe.layers.empty()) {
            std::fprintf(stderr, "%s: effect %s has no layers\n", path.c_str(), recipe.file.c_str());
            return false;
        }
    return true;
}

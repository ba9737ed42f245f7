// sound_figures.cpp: level and loudness follow the loudness meters' recipe (K-weighting,
// 400 ms and 3 s windows, the gates of a loudness-range meter); spectral shares and the
// pitch-class profile come from Hann-windowed FFT frames.
#include "sound_figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kFrame = 4096;

// Little-endian, as RIFF stores its numbers: the bytes 44 AC 00 00 (hex) give 0xAC44, or 44100.
// The top byte is widened to unsigned before its shift, since a byte of 0x80 or more would
// otherwise be shifted into the sign bit of an int. The index is not checked here, so the caller
// keeps it in range.
uint32_t read32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t read16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The floor of 1e-10 turns digital silence into -200 dB, the same value the level fields of
// SoundFigures start with, instead of minus infinity. A level of 0.5 gives about -6 dB.
double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-10)); }

// A second-order filter with its coefficients already divided by a0. z1 and z2 carry the signal's
// past from one sample to the next, so one instance serves one channel, fed in time order from the
// first sample.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
    double process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of K-weighting (a high shelf for the head, a high-pass below the bass),
// worked out for any sample rate.
std::array<Biquad, 2> kWeighting(int rate) {
    // The tangent bends the corner frequency in advance, so that after the bilinear transform it
    // still falls at the same number of hertz at any sample rate.
    double k = std::tan(kPi * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    // vh is the shelf's gain at the top, 4 dB or a factor of about 1.58. At 0 Hz the numerator and
    // denominator both sum to 4k²/a0, so the lowest frequencies pass unchanged.
    double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, which removes a constant offset from the signal before
    // its energy is taken.
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

// Mean square of the K-weighted signal, summed over the channels, per block.
std::vector<double> weightedBlocks(const Audio& audio, double blockSeconds) {
    size_t frames = audio.samples.size() / static_cast<size_t>(audio.channels);
    size_t block = static_cast<size_t>(audio.rate * blockSeconds);
    // The division drops a partial block at the end: 10000 frames in blocks of 4410 give 2 blocks,
    // and the last 1180 frames are not counted.
    std::vector<double> blocks(frames / block, 0.0);
    for (int c = 0; c < audio.channels; ++c) {
        // The filters are built anew for each channel, because the state left by the previous
        // channel would otherwise leak into the start of this one.
        std::array<Biquad, 2> filter = kWeighting(audio.rate);
        for (size_t i = 0; i < blocks.size() * block; ++i) {
            double x = audio.samples[i * static_cast<size_t>(audio.channels) + static_cast<size_t>(c)];
            double y = filter[1].process(filter[0].process(x));
            // Dividing by the block length gives a mean per channel, but the channels are added,
            // not averaged. The same signal in two channels therefore reads 3 dB louder than in
            // one.
            blocks[i / block] += y * y / static_cast<double>(block);
        }
    }
    return blocks;
}

// The offset cancels the gain that K-weighting has around 1 kHz. The floor keeps the logarithm
// finite for silent blocks, which come out near -200.7.
double loudnessOf(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20)); }

// Windows of `length` blocks every `hop` blocks.
std::vector<double> windowLoudness(const std::vector<double>& blocks, size_t length, size_t hop) {
    std::vector<double> values;
    // The test adds to first rather than subtracting from the size, which is unsigned and would
    // wrap when there are fewer blocks than one window. Such input gives an empty result, and
    // blocks after the last full window are left out.
    for (size_t first = 0; first + length <= blocks.size(); first += hop) {
        double sum = 0.0;
        for (size_t i = first; i < first + length; ++i) sum += blocks[i];
        // The mean is taken over energies and turned into decibels afterwards; averaging decibels
        // would let quiet blocks pull the result down too far.
        values.push_back(loudnessOf(sum / static_cast<double>(length)));
    }
    return values;
}

// The values are taken by copy, so sorting them leaves the caller's list in time order, which
// countBuildsAndDrops relies on. The list must not be empty, because size() - 1 would wrap; both
// callers first check for at least two values.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // The wanted rank usually falls between two values and is interpolated: with 4 values and a
    // fraction of 0.95, at is 2.85, so the result lies 85 % of the way from the third to the
    // fourth.
    double at = fraction * static_cast<double>(values.size() - 1);
    size_t below = static_cast<size_t>(at);
    size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

// The loudness meters' range: 3 s windows, gated at -70 LUFS absolute and 20 LU under their
// mean, then the spread from the 10th to the 95th percentile.
double loudnessRange(const std::vector<double>& blocks) {
    // The counts assume blocks of 100 ms: 30 of them make the 3 s window, which moves on by one
    // block. Sounds under 3.1 s give fewer than two windows and so a range of 0.
    std::vector<double> shortTerm = windowLoudness(blocks, 30, 1), loud;
    for (double value : shortTerm)
        if (value > -70.0) loud.push_back(value);
    if (loud.size() < 2) return 0.0;
    double energy = 0.0;
    for (double value : loud) energy += std::pow(10.0, value / 10.0);
    // The gate hangs from the mean energy, not the mean of the decibels. Windows at -10 and -40
    // have a mean of about -13, which puts the gate at -33 and drops the quieter one.
    double gate = 10.0 * std::log10(energy / static_cast<double>(loud.size())) - 20.0;
    std::vector<double> gated;
    for (double value : loud)
        if (value > gate) gated.push_back(value);
    if (gated.size() < 2) return 0.0;
    return percentile(gated, 0.95) - percentile(gated, 0.10);
}

double tailSeconds(const Audio& audio) {
    size_t frames = audio.samples.size() / static_cast<size_t>(audio.channels);
    // Windows of 50 ms start every 10 ms, so they overlap and the tail is resolved in steps of 10
    // ms.
    size_t window = static_cast<size_t>(audio.rate) / 20, hop = static_cast<size_t>(audio.rate) / 100;
    std::vector<double> level;
    for (size_t first = 0; first < frames; first += hop) {
        double sum = 0.0;
        size_t end = std::min(frames, first + window);
        for (size_t i = first * static_cast<size_t>(audio.channels); i < end * static_cast<size_t>(audio.channels); ++i)
            sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
        // The sum is divided by the full window even where the sound ends inside it, as if silence
        // followed, so the closing windows fade out.
        level.push_back(sum / static_cast<double>(window * static_cast<size_t>(audio.channels)));
    }
    if (level.empty()) return 0.0;
    size_t loudest = static_cast<size_t>(std::max_element(level.begin(), level.end()) - level.begin());
    size_t last = loudest;
    // The search runs on to the end and keeps the last window above the limit, so an echo after a
    // quiet gap still counts as ringing. The levels are powers, hence 1e-3 for 30 dB. If the
    // loudest is window 4 and the last is 54, the tail is 50 steps or 0.5 s. In silence nothing
    // exceeds 0 and the tail is 0.
    for (size_t i = loudest; i < level.size(); ++i)
        if (level[i] > level[loudest] * 1e-3) last = i;
    return static_cast<double>((last - loudest) * hop) / audio.rate;
}

// Onsets are rises of the level in 10 ms steps; their autocorrelation peaks at the beat and
// its divisions, so two tracks with the same tempo and pattern give the same curve.
std::vector<double> pulseOf(const Audio& audio) {
    size_t frames = audio.samples.size() / static_cast<size_t>(audio.channels);
    size_t hop = static_cast<size_t>(audio.rate) / 100;
    std::vector<double> rise;
    double previous = 0.0;
    for (size_t first = 0; first + hop <= frames; first += hop) {
        double sum = 0.0;
        for (size_t i = first * static_cast<size_t>(audio.channels);
             i < (first + hop) * static_cast<size_t>(audio.channels); ++i)
            sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
        // On a logarithmic scale a rise is a ratio: doubling the power adds 0.3 whether the
        // passage is soft or loud. The small constant keeps silent steps finite.
        double level = std::log10(sum + 1e-9);
        // Falls count as zero, so a note dying away leaves no mark on the curve.
        rise.push_back(std::max(0.0, level - previous));
        previous = level;
    }
    // The rises are all zero or more, so without removing their mean the products would add up at
    // each lag and bury the peaks of the beat.
    double mean = 0.0;
    for (double value : rise) mean += value / static_cast<double>(std::max<size_t>(rise.size(), 1));
    for (double& value : rise) value -= mean;
    std::vector<double> pulse;
    // A lag is a number of 10 ms steps, so 20 to 200 covers 0.2 to 2 s. A beat of 0.5 s, or 120
    // bpm, shows at lag 50, which is pulse[30]. Sounds too short for the longest lags give a
    // shorter curve, or an empty one.
    for (size_t lag = 20; lag <= 200 && lag < rise.size(); ++lag) {
        double sum = 0.0;
        for (size_t i = lag; i < rise.size(); ++i) sum += rise[i] * rise[i - lag];
        pulse.push_back(sum);
    }
    double length = 0.0;
    for (double value : pulse) length += value * value;
    // Scaling to unit length takes out loudness and duration and lets trackSimilarity use a plain
    // product sum as a cosine. A curve of zeros stays zero.
    for (double& value : pulse) value = length > 0.0 ? value / std::sqrt(length) : 0.0;
    return pulse;
}

// A track's shape: the loud level is its 90th percentile; a build ends within 2 LU of it, coming
// from 6 LU or more below, and a drop falls that far from it.
void countBuildsAndDrops(SoundFigures& figures) {
    const std::vector<double>& values = figures.shortTermLoudness;
    if (values.size() < 2) return;
    double loud = percentile(values, 0.90);
    // Values between the two limits leave the state as it is, so wavering around one limit is not
    // counted again and again. With a loud level of -10, the run -20, -14, -11, -9, -17 goes low,
    // stays low, goes high (a build), stays high and goes low (a drop). UNKNOWN keeps the opening
    // from counting as either.
    enum { UNKNOWN, LOW, HIGH } state = UNKNOWN;
    for (double value : values) {
        if (value >= loud - 2.0) {
            if (state == LOW) ++figures.builds;
            state = HIGH;
        } else if (value <= loud - 6.0) {
            if (state == HIGH) ++figures.drops;
            state = LOW;
        }
    }
}

void measureSpectrum(const Audio& audio, SoundFigures& figures) {
    size_t frames = audio.samples.size() / static_cast<size_t>(audio.channels);
    std::vector<double> window(kFrame);
    // The Hann window fades both ends of a frame to zero, so that cutting the signal there does
    // not smear energy over distant bins.
    for (size_t i = 0; i < kFrame; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kFrame);
    // The table is worked out once for all frames; -1 marks bins outside 55 to 2000 Hz, which add
    // nothing to the profile.
    std::vector<int> pitchClass(kFrame / 2, -1);
    double binHz = static_cast<double>(audio.rate) / kFrame;
    for (size_t bin = 1; bin < kFrame / 2; ++bin) {
        double hz = static_cast<double>(bin) * binHz;
        if (hz < 55.0 || hz > 2000.0) continue;
        // Note 69 is the A at 440 Hz, with 12 notes to the octave. At 44100 Hz, bin 41 lies at
        // about 441 Hz and rounds to note 69, whose remainder is pitch class 9; class 0 is C.
        int midi = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
        pitchClass[bin] = ((midi % 12) + 12) % 12;
    }
    double total = 0.0, high = 0.0, low = 0.0;
    figures.chroma.fill(0.0);
    std::vector<std::complex<double>> data(kFrame);
    // A short sound gets one zero-padded frame, so it is measured all the same.
    for (size_t first = 0; first < std::max<size_t>(frames, 1); first += kFrame)
        for (int c = 0; c < audio.channels; ++c) {
            for (size_t i = 0; i < kFrame; ++i) {
                size_t at = first + i;
                double x = at < frames
                               ? audio.samples[at * static_cast<size_t>(audio.channels) + static_cast<size_t>(c)]
                               : 0.0;
                // A sound shorter than one frame is left unwindowed, since the window starts at
                // zero and would suppress its attack.
                data[i] = x * (frames < kFrame ? 1.0 : window[i]);
            }
            fft(data);
            // Bin 0 is the constant offset and is skipped; the upper half of the spectrum mirrors
            // the lower half for real input.
            for (size_t bin = 1; bin < kFrame / 2; ++bin) {
                double power = std::norm(data[bin]);
                double hz = static_cast<double>(bin) * binHz;
                // Powers add up over frames and channels before any division, so loud passages
                // weigh more in the shares than quiet ones.
                total += power;
                if (hz > 2500.0) high += power;
                if (hz < 150.0) low += power;
                if (pitchClass[bin] >= 0) figures.chroma[static_cast<size_t>(pitchClass[bin])] += power;
            }
        }
    figures.shareAbove2500 = total > 0.0 ? high / total : 0.0;
    figures.shareBelow150 = total > 0.0 ? low / total : 0.0;
    double length = 0.0;
    for (double value : figures.chroma) length += value * value;
    length = std::sqrt(length);
    for (double& value : figures.chroma) value = length > 0.0 ? value / length : 0.0;
}

} // namespace

void fft(std::vector<std::complex<double>>& data) {
    size_t n = data.size();
    // Puts the data into bit-reversed order, with j counting up from the top bit: for 8 values, i
    // = 1, 2, 3 meet j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    // Joins transforms of half the length in pairs until one spans all the data. Nothing is scaled
    // by n, which cancels out in the shares and the normalised profile of measureSpectrum.
    for (size_t length = 2; length <= n; length <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> turn = 1.0;
            for (size_t k = 0; k < length / 2; ++k, turn *= step) {
                std::complex<double> even = data[start + k], odd = data[start + k + length / 2] * turn;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
            }
        }
    }
}

bool readWav(const std::vector<unsigned char>& bytes, Audio& audio) {
    audio = {};
    if (bytes.size() < 44 || std::memcmp(&bytes[0], "RIFF", 4) || std::memcmp(&bytes[8], "WAVE", 4)) return false;
    int bits = 0;
    // Walks the chunks that follow the 12-byte RIFF header. The format chunk has to come before
    // the data, because samples are taken only once bits is 16; other encodings leave the list
    // empty and the result false.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = read32(bytes, at + 4);
        if (!std::memcmp(&bytes[at], "fmt ", 4) && read16(bytes, at + 8) == 1) {
            audio.channels = read16(bytes, at + 10);
            audio.rate = static_cast<int>(read32(bytes, at + 12));
            bits = read16(bytes, at + 22);
        } else if (!std::memcmp(&bytes[at], "data", 4) && bits == 16 && at + 8 + size <= bytes.size()) {
            for (size_t i = at + 8; i + 1 < at + 8 + size; i += 2)
                audio.samples.push_back(static_cast<int16_t>(read16(bytes, i)) / 32768.0f);
        }
        // Chunks start at even offsets, and the padding byte is not part of the stored size: a
        // size of 5 moves on by 14 bytes.
        at += 8 + size + (size & 1);
    }
    return audio.rate > 0 && audio.channels > 0 && !audio.samples.empty();
}

bool renderModule(const std::string& path, int rate, Audio& audio, std::string& errors) {
    audio = {.rate = rate, .channels = 2, .samples = {}};
    // The process id keeps two runs over the same tree from writing to the same error file.
    std::string errorPath = path + ".errors." + std::to_string(::getpid());
    std::string command = "openmpt123 --quiet --batch --stdout --samplerate " + std::to_string(rate) +
                          " --channels 2 --no-float '" + path + "' 2>'" + errorPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    int16_t buffer[8192];
    for (size_t got; (got = fread(buffer, 2, std::size(buffer), pipe)) > 0;)
        for (size_t i = 0; i < got; ++i) audio.samples.push_back(buffer[i] / 32768.0f);
    // Closing waits for the player to finish, so its exit status is known and the error file is
    // complete before it is read.
    int status = pclose(pipe);
    std::ifstream errorFile(errorPath);
    errors.assign(std::istreambuf_iterator<char>(errorFile), std::istreambuf_iterator<char>());
    std::remove(errorPath.c_str());
    return status == 0 && !audio.samples.empty();
}

SoundFigures measureSound(const Audio& audio) {
    SoundFigures figures;
    if (audio.channels <= 0 || audio.samples.empty()) return figures;
    figures.seconds = static_cast<double>(audio.samples.size()) / audio.channels / audio.rate;
    double sum = 0.0, peak = 0.0;
    for (float value : audio.samples) {
        sum += static_cast<double>(value) * value;
        peak = std::max(peak, static_cast<double>(std::fabs(value)));
        // 16-bit samples reach -1 but only 32767/32768 on the positive side, so the two limits
        // differ.
        if (value >= 32767.0f / 32768.0f || value <= -1.0f) ++figures.clipped;
    }
    figures.rmsDb = toDb(std::sqrt(sum / static_cast<double>(audio.samples.size())));
    figures.peakDb = toDb(peak);
    std::vector<double> blocks = weightedBlocks(audio, 0.1);
    figures.loudest = loudestMoment(audio);
    figures.loudnessRange = loudnessRange(blocks);
    // Windows of 3 s move on by 1 s here, unlike the 100 ms steps of loudnessRange; 10 s of sound
    // gives 8 values. countBuildsAndDrops reads this list, so it has to be filled first.
    figures.shortTermLoudness = windowLoudness(blocks, 30, 10);
    countBuildsAndDrops(figures);
    figures.tailSeconds = tailSeconds(audio);
    measureSpectrum(audio, figures);
    figures.pulse = pulseOf(audio);
    return figures;
}

double loudestMoment(const Audio& audio) {
    if (audio.channels <= 0 || audio.samples.empty()) return -200.0;
    // 10 ms blocks, and silence after the end, so a sound shorter than the window is measured too.
    std::vector<double> blocks = weightedBlocks(audio, 0.01);
    // The 40 added blocks are 400 ms of silence. A sound of 100 ms fills 10 of the 40 blocks in
    // its window and reads 6 dB below its own level.
    blocks.resize(blocks.size() + 40, 0.0);
    std::vector<double> moments = windowLoudness(blocks, 40, 1);
    return moments.empty() ? -200.0 : *std::max_element(moments.begin(), moments.end());
}

double integratedLoudness(const Audio& audio) {
    if (audio.channels <= 0 || audio.samples.empty()) return -70.0;
    std::vector<double> moments = windowLoudness(weightedBlocks(audio, 0.1), 4, 1);
    auto gatedMean = [&](double gate) {
        double energy = 0.0;
        int count = 0;
        for (double value : moments)
            if (value > gate) energy += std::pow(10.0, value / 10.0), count++;
        return count ? 10.0 * std::log10(energy / count) : -70.0;
    };
    // The first pass takes the mean of the moments above -70, and the second counts again with the
    // gate 10 LU under that mean. For a mean of -65 that would be -75, so the larger of the two
    // gates holds at -70.
    const double relativeGate = gatedMean(-70.0) - 10.0;
    return gatedMean(std::max(-70.0, relativeGate));
}

double trackSimilarity(const SoundFigures& a, const SoundFigures& b) {
    double key = 0.0, groove = 0.0;
    // Both profiles have unit length and no negative entries, so the sum is their cosine, from 0
    // to 1.
    for (size_t i = 0; i < kChromaBins; ++i) key += a.chroma[i] * b.chroma[i];
    for (size_t i = 0; i < std::min(a.pulse.size(), b.pulse.size()); ++i) groove += a.pulse[i] * b.pulse[i];
    // The groove can come out negative when one track's peaks meet the other's gaps; it then
    // counts as 0, so a key of 0.9 and a groove of -0.2 give 0.45.
    return (key + std::max(0.0, groove)) / 2.0;
}

// likeness.cpp: the samples and opening tempo of a module, and a comparison of two samples by
// the shape of their spectrum (in dB, in quarter-tone bands: fine enough to tell which harmonics
// sound, coarse enough that a few cents do not matter) and of their loudness over time.
#include "likeness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "sound_figures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Frames advance by half this length and only bins 1 to 1023 reach the bands, so every spectrum
// has the same number of bands however long the sample is. correlation relies on that.
constexpr size_t kFrame = 2048;
constexpr double kBandsPerOctave = 24.0;
constexpr size_t kEnvelopeBlock = 128;
constexpr double kFloorDb = 40.0; // bands this far under the loudest one count as silent
constexpr int kDefaultTempo = 125, kDefaultSpeed = 6;

// None of these readers checks bounds: the caller must already know that the last byte read lies
// inside the file.
uint16_t big16(const std::vector<unsigned char>& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
uint16_t little16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t little32(const std::vector<unsigned char>& b, size_t at) {
    return little16(b, at) | static_cast<uint32_t>(little16(b, at + 2)) << 16;
}

// Only an exact match of the decoded values counts as a duplicate, and it is dropped before the
// costly spectrum is measured. Empty slots add nothing.
void addDistinct(ModuleFacts& facts, std::vector<float> data) {
    if (data.empty()) return;
    for (const ModuleSample& known : facts.samples)
        if (known.data == data) return;
    facts.samples.push_back(moduleSample(std::move(data)));
}

// Can fail after bpm and some samples are already stored, so the caller has to clear facts before
// trying another format.
bool readProTracker(const std::vector<unsigned char>& bytes, ModuleFacts& facts) {
    constexpr size_t kSlots = 31, kHeader = 20, kSlotBytes = 30, kOrders = 952, kPatterns = 1084;
    constexpr size_t kPatternBytes = 1024;
    if (bytes.size() < kPatterns || std::memcmp(&bytes[1080], "M.K.", 4) != 0) return false;
    size_t patternCount = 0;
    // Sample data starts behind the last stored pattern, so the highest number in all 128 order
    // entries decides where. If that is 11, there are 12 patterns and the samples begin at 1084 +
    // 12 * 1024 = 13372.
    for (size_t i = 0; i < 128; ++i) patternCount = std::max<size_t>(patternCount, bytes[kOrders + i] + 1u);
    // The format keeps its tempo in the patterns: the first tempo and speed commands of the
    // first pattern played, wherever in it they stand.
    int tempo = 0, speed = 0;
    size_t first = kPatterns + bytes[kOrders] * kPatternBytes;
    if (first + kPatternBytes > bytes.size()) return false;
    for (size_t cellAt = first; cellAt < first + kPatternBytes; cellAt += 4) {
        const unsigned char* cell = &bytes[cellAt];
        if ((cell[2] & 0x0F) != 0xF || cell[3] == 0) continue;
        // Command F sets the speed in ticks per row below 0x20 and the tempo from there up. Zero
        // still means unset, so the first command of each kind wins.
        int& setting = cell[3] >= 0x20 ? tempo : speed;
        if (!setting) setting = cell[3];
    }
    if (!tempo) tempo = kDefaultTempo;
    if (!speed) speed = kDefaultSpeed;
    // At speed 6 the tempo is the beat rate itself; fewer ticks per row make the rows pass faster.
    // Tempo 125 at speed 3 gives 250.
    facts.bpm = tempo * static_cast<double>(kDefaultSpeed) / speed;
    size_t at = kPatterns + patternCount * kPatternBytes;
    for (size_t slot = 0; slot < kSlots; ++slot) {
        // The header stores the length in 16-bit words, hence the doubling to bytes.
        size_t length = big16(bytes, kHeader + slot * kSlotBytes + 22) * 2u;
        if (at + length > bytes.size()) return false;
        std::vector<float> data;
        for (size_t i = 0; i < length; ++i) data.push_back(static_cast<int8_t>(bytes[at + i]) / 128.0f);
        addDistinct(facts, std::move(data));
        // The samples lie back to back, so this must advance for duplicates too, or every later
        // slot would be read from the wrong place.
        at += length;
    }
    return true;
}

bool readScreamTracker(const std::vector<unsigned char>& bytes, ModuleFacts& facts) {
    constexpr size_t kOrderList = 0x60, kSampleHeader = 80;
    if (bytes.size() < kOrderList || std::memcmp(&bytes[0x2C], "SCRM", 4) != 0) return false;
    size_t orders = little16(bytes, 0x20), instruments = little16(bytes, 0x22);
    bool unsignedSamples = little16(bytes, 0x2A) == 2;
    // A speed of zero would divide by zero in the next step, so it falls back to the default, as
    // does a tempo below 0x20.
    int speed = bytes[0x31] ? bytes[0x31] : kDefaultSpeed, tempo = bytes[0x32] >= 0x20 ? bytes[0x32] : kDefaultTempo;
    facts.bpm = tempo * static_cast<double>(kDefaultSpeed) / speed;
    size_t pointers = kOrderList + orders;
    if (pointers + instruments * 2 > bytes.size()) return false;
    for (size_t i = 0; i < instruments; ++i) {
        size_t header = little16(bytes, pointers + i * 2) * 16u;
        // Only type 1 is a sampled instrument; empty or other slots are skipped without rejecting
        // the module.
        if (header + kSampleHeader > bytes.size() || bytes[header] != 1) continue;
        // The position is a 24-bit count of 16-byte paragraphs, its high byte stored ahead of the
        // low word: 0x00 and 0x0123 give offset 0x1230.
        size_t data = (static_cast<size_t>(bytes[header + 13]) << 16 | little16(bytes, header + 14)) * 16u;
        size_t length = little32(bytes, header + 16);
        if (data + length > bytes.size()) return false;
        std::vector<float> samples;
        for (size_t s = 0; s < length; ++s)
            samples.push_back(unsignedSamples ? (bytes[data + s] - 128) / 128.0f
                                              : static_cast<int8_t>(bytes[data + s]) / 128.0f);
        addDistinct(facts, std::move(samples));
    }
    return true;
}

// The power spectrum over the whole sample at its own rate, in bands, in dB under the loudest.
std::vector<double> spectrumShape(const std::vector<float>& data) {
    std::vector<double> power(kFrame / 2, 0.0);
    std::vector<std::complex<double>> frame(kFrame);
    // Half-overlapped windows make up for each other's taper. The minimum of 1 gives an empty
    // sample one silent frame.
    for (size_t first = 0; first < std::max<size_t>(data.size(), 1); first += kFrame / 2) {
        for (size_t i = 0; i < kFrame; ++i) {
            double window = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kFrame);
            frame[i] = first + i < data.size() ? data[first + i] * window : 0.0;
        }
        fft(frame);
        for (size_t bin = 0; bin < kFrame / 2; ++bin) power[bin] += std::norm(frame[bin]);
    }
    // Low down, where a band would be narrower than a bin, every bin is a band of its own.
    std::vector<double> bands;
    for (size_t bin = 1; bin < kFrame / 2;) {
        // A quarter tone is a factor of about 1.0293. Bin 34 ends at 35 and stands alone, while
        // bin 35 reaches 36.03, rounded up to 37, and so takes in bin 36.
        double top = std::ceil(static_cast<double>(bin) * std::exp2(1.0 / kBandsPerOctave));
        size_t end = std::min(std::max(bin + 1, static_cast<size_t>(top)), kFrame / 2);
        double sum = 0.0;
        for (size_t i = bin; i < end; ++i) sum += power[i];
        // The mean, not the sum, keeps wide high bands from looking louder just for holding more
        // bins.
        bands.push_back(sum / static_cast<double>(end - bin));
        bin = end;
    }
    double loudest = std::max(*std::max_element(bands.begin(), bands.end()), 1e-30);
    // The 1e-30 floors keep the logarithm finite; pure silence comes out as a flat 0 dB in every
    // band.
    for (double& band : bands) band = std::max(-kFloorDb, 10.0 * std::log10(std::max(band, 1e-30) / loudest));
    return bands;
}

std::vector<double> envelopeOf(const std::vector<float>& data) {
    // Rounds up, so 300 samples make 3 blocks. The last holds 44 of them but is still divided by
    // 128, as if padded with silence.
    std::vector<double> levels((data.size() + kEnvelopeBlock - 1) / kEnvelopeBlock, 0.0);
    for (size_t i = 0; i < data.size(); ++i) levels[i / kEnvelopeBlock] += static_cast<double>(data[i]) * data[i];
    for (double& level : levels) level = std::sqrt(level / kEnvelopeBlock);
    return levels;
}

// Both vectors must be equally long, since the second loop indexes b by the size of a.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double meanA = 0.0, meanB = 0.0;
    for (size_t i = 0; i < a.size(); ++i) meanA += a[i] / static_cast<double>(a.size());
    for (size_t i = 0; i < b.size(); ++i) meanB += b[i] / static_cast<double>(b.size());
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
    }
    // A flat vector has no shape to correlate: two flat ones count as equal, one against a varying
    // one as unrelated.
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : (aa == bb ? 1.0 : 0.0);
}

// The shorter one is silent past its end.
double cosine(const std::vector<double>& a, const std::vector<double>& b) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        double x = i < a.size() ? a[i] : 0.0, y = i < b.size() ? b[i] : 0.0;
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // Scaling either envelope cancels out, so a quieter copy still matches. A silent one gives 0.
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace

bool readModuleFacts(const std::vector<unsigned char>& bytes, ModuleFacts& facts) {
    facts = {};
    return readProTracker(bytes, facts) || (facts = {}, readScreamTracker(bytes, facts));
}

ModuleSample moduleSample(std::vector<float> data) {
    // Both measurements need the data, so it is moved into the result only afterwards.
    ModuleSample sample{.data = {}, .spectrum = spectrumShape(data), .envelope = envelopeOf(data)};
    sample.data = std::move(data);
    return sample;
}

double sampleLikeness(const ModuleSample& a, const ModuleSample& b) {
    // Multiplying demands both likenesses at once: 0.98 and 0.96 give 0.941, already below
    // kSameSoundLikeness.
    return std::max(0.0, correlation(a.spectrum, b.spectrum)) * cosine(a.envelope, b.envelope);
}

int sharedSamples(const ModuleFacts& a, const ModuleFacts& b) {
    struct Pair {
        double likeness;
        size_t first, second;
    };
    std::vector<Pair> alike;
    for (size_t i = 0; i < a.samples.size(); ++i)
        for (size_t j = 0; j < b.samples.size(); ++j) {
            double likeness = sampleLikeness(a.samples[i], b.samples[j]);
            if (likeness >= kSameSoundLikeness) alike.push_back({likeness, i, j});
        }
    // The likest pairs first, so each sample is matched with its nearest twin.
    std::sort(alike.begin(), alike.end(), [](const Pair& x, const Pair& y) { return x.likeness > y.likeness; });
    std::vector<bool> firstTaken(a.samples.size()), secondTaken(b.samples.size());
    int shared = 0;
    for (const Pair& pair : alike) {
        // With pairs 0-1 at 0.99, 0-0 at 0.97 and 1-0 at 0.96, the first is taken, the second
        // skipped because sample 0 is used, and the third taken: 2 shared.
        if (firstTaken[pair.first] || secondTaken[pair.second]) continue;
        firstTaken[pair.first] = secondTaken[pair.second] = true;
        ++shared;
    }
    return shared;
}

// Needs no pairing, because readModuleFacts keeps each distinct sound once and a sample can
// therefore equal at most one in the other track.
int identicalSamples(const ModuleFacts& a, const ModuleFacts& b) {
    int identical = 0;
    for (const ModuleSample& sample : a.samples)
        identical += std::any_of(b.samples.begin(), b.samples.end(),
                                 [&](const ModuleSample& other) { return other.data == sample.data; });
    return identical;
}

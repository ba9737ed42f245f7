// mod_writer.cpp: writes a song as a 4-channel ProTracker "M.K." module with 8-bit samples.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "module.h"

namespace {

// Builds the whole module in memory and then writes it in one go, so a song that fails the checks
// leaves no file behind. writeProTrackerModule starts with fitsProTracker, because later code
// indexes kPeriods by note and narrows counts to bytes without checking again. The bytes follow
// the format's fixed order: title, sample headers, order list, tag, pattern cells, sample data.
// Each cell passes through modEffect, which squeezes volume and effect into one command.
constexpr int kModSampleSlots = 31;
constexpr int kModMaxPatterns = 64;
constexpr int kModMaxOrders = 128;
// 65535 two-byte words, the largest length the 16-bit header field can hold.
constexpr int kModMaxSampleBytes = 131070;

// Indexed by note. A period halves with each octave up: the three Cs, notes 0, 12 and 24, have
// 856, 428 and 214.
const int kPeriods[kModNoteCount] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

struct ModEffect {
    int command;
    int param;
};

ModEffect modEffect(const Cell& cell) {
    // The format has no volume column: a volume rides in the effect slot. On the row a note
    // starts, its volume matters more than the first row of an arpeggio.
    bool noteVolume = cell.note != kNoNote && cell.volume != kNoVolume;
    if (noteVolume && cell.effect == EFFECT_ARPEGGIO) return {0xC, std::clamp(cell.volume, 0, 64)};
    switch (cell.effect) {
    case EFFECT_NONE: break;
    case EFFECT_ARPEGGIO: return {0x0, cell.param};
    case EFFECT_VIBRATO: return {0x4, cell.param};
    // Command 0xE holds a family of effects; 0xC in the high nibble selects note cut, which leaves
    // four bits for the tick.
    case EFFECT_NOTE_CUT: return {0xE, 0xC0 | std::min(cell.param, 15)};
    case EFFECT_JUMP: return {0xB, cell.param};
    // Values below 0x20 would be read as ticks per row instead of beats per minute, so 32 is the
    // slowest tempo.
    case EFFECT_TEMPO: return {0xF, std::max(cell.param, 0x20)};
    case EFFECT_PANNING: return {0x8, cell.param};
    case EFFECT_VOLUME_SLIDE: return {0xA, cell.param};
    }
    // Reached only without an effect, since each effect above has already taken the slot.
    if (cell.volume != kNoVolume) return {0xC, std::clamp(cell.volume, 0, 64)};
    return {0, 0};
}

void put16be(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Pads short names with zeros and cuts long ones; a name that fills the field has no terminator.
void putName(std::vector<uint8_t>& out, const std::string& name, size_t field) {
    for (size_t i = 0; i < field; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// Scaling by 127 keeps the range symmetric: -1 becomes -127, and -128 is never produced.
int8_t toSigned8(float value) { return static_cast<int8_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 127.0f)); }

bool fitsProTracker(const Song& song) {
    // Later checks overwrite earlier ones, so one message is printed even when several limits are
    // broken.
    const char* problem = nullptr;
    if (song.channels != 4)
        problem = "a ProTracker module has exactly 4 channels";
    else if (song.samples.size() > kModSampleSlots)
        problem = "more than 31 samples";
    else if (song.patterns.size() > kModMaxPatterns)
        problem = "more than 64 patterns";
    else if (song.orders.empty() || song.orders.size() > kModMaxOrders)
        problem = "order list empty or over 128";
    // Headers store lengths and loop points in words, so an odd byte count could not be expressed.
    for (const Sample& sample : song.samples)
        if (sample.data.size() > kModMaxSampleBytes || sample.data.size() % 2 || sample.loopStart % 2 ||
            sample.loopLength % 2)
            problem = "a sample is too long or not word-aligned";
    for (const Pattern& pattern : song.patterns)
        for (const Cell& cell : pattern.cells)
            if (cell.note != kNoNote && (cell.note < 0 || cell.note >= kModNoteCount))
                problem = "a note outside C-1..B-3";
    if (problem) std::fprintf(stderr, "gen_music: %s: %s\n", song.title.c_str(), problem);
    return problem == nullptr;
}

} // namespace

bool writeProTrackerModule(const Song& song, const std::string& path) {
    if (!fitsProTracker(song)) return false;
    std::vector<uint8_t> out;
    putName(out, song.title, 20);
    for (int slot = 0; slot < kModSampleSlots; ++slot) {
        // Unused slots still need a header, because the format has room for exactly 31.
        Sample empty;
        const Sample& sample =
            slot < static_cast<int>(song.samples.size()) ? song.samples[static_cast<size_t>(slot)] : empty;
        putName(out, sample.name, 22);
        put16be(out, static_cast<int>(sample.data.size() / 2));
        out.push_back(0); // finetune
        out.push_back(static_cast<uint8_t>(std::clamp(sample.volume, 0, 64)));
        put16be(out, sample.loopLength ? sample.loopStart / 2 : 0);
        // A loop length of one word is the format's way of saying that the sample does not loop.
        put16be(out, sample.loopLength ? sample.loopLength / 2 : 1);
    }
    out.push_back(static_cast<uint8_t>(song.orders.size()));
    out.push_back(static_cast<uint8_t>(song.restartOrder)); // agrees with the closing jump for players that read it
    for (int i = 0; i < kModMaxOrders; ++i)
        out.push_back(
            static_cast<uint8_t>(i < static_cast<int>(song.orders.size()) ? song.orders[static_cast<size_t>(i)] : 0));
    // The tag lands at offset 1080: 20 title bytes, 31 headers of 30, 2 count bytes and 128
    // orders.
    for (char c : std::string("M.K.")) out.push_back(static_cast<uint8_t>(c));
    for (const Pattern& pattern : song.patterns)
        for (const Cell& cell : pattern.cells) {
            int period = cell.note == kNoNote ? 0 : kPeriods[cell.note];
            ModEffect effect = modEffect(cell);
            // The sample number is split around the 12-bit period. Sample 17 with note 0 (0x358)
            // gives 0x13, 0x58, then 0x1 in the high nibble of the third byte.
            out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | (period >> 8)));
            out.push_back(static_cast<uint8_t>(period & 0xFF));
            out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | effect.command));
            out.push_back(static_cast<uint8_t>(effect.param));
        }
    for (const Sample& sample : song.samples)
        for (float value : sample.data) out.push_back(static_cast<uint8_t>(toSigned8(value)));

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose runs first so the file is closed even after a short write; it also reports failures
    // while flushing.
    return std::fclose(file) == 0 && written;
}

// Compares field by field, so a field added to Cell must be added here too.
bool Pattern::operator==(const Pattern& other) const {
    if (channels != other.channels || cells.size() != other.cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& a = cells[i];
        const Cell& b = other.cells[i];
        if (a.note != b.note || a.sample != b.sample || a.volume != b.volume || a.effect != b.effect ||
            a.param != b.param)
            return false;
    }
    return true;
}

// s3m_writer.cpp: writes a song as a Scream Tracker 3 module: any channel count up to 16, a
// volume column, default panning per channel and unsigned 8-bit samples.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "module.h"

namespace {

// Builds the whole module in one byte vector and puts it on disk only when it is complete. The
// song is checked first, then header, instruments, patterns and sample data are appended in that
// order. Block addresses are not known until the blocks are placed, so each pointer is written as
// zero and patched through its saved offset. Every block that is pointed at starts on a 16-byte
// boundary, because the format stores addresses divided by 16.
constexpr int kS3mMaxChannels = 16;
constexpr int kHeaderBytes = 96;
constexpr int kInstrumentBytes = 80;
constexpr int kPanTableBytes = 32;
constexpr int kS3mOctaveOfNoteZero = 3; // note 12 is C-4, which plays at 8363 Hz
constexpr uint8_t kS3mEmptyNote = 255;
constexpr uint8_t kOrderEnd = 255;

// Scream Tracker names its effects by letter and stores the letter's place in the alphabet: D is
// 4, H is 8, X is 24.
enum S3mCommand : uint8_t {
    S3M_SPEED = 1,
    S3M_JUMP = 2,
    S3M_VOLUME_SLIDE = 4,
    S3M_VIBRATO = 8,
    S3M_ARPEGGIO = 10,
    S3M_SPECIAL = 19,
    S3M_TEMPO = 20,
    S3M_PANNING = 24
};

// Multi-byte numbers go out low byte first. Positions are kept as offsets into the vector, since a
// pointer would dangle once an append makes it grow.
struct Writer {
    std::vector<uint8_t> bytes;
    void put8(int value) { bytes.push_back(static_cast<uint8_t>(value)); }
    void put16(int value) {
        put8(value);
        put8(value >> 8);
    }
    void put32(uint32_t value) {
        put16(static_cast<int>(value & 0xFFFF));
        put16(static_cast<int>(value >> 16));
    }
    // Takes up exactly the given field width: longer text is cut and shorter text is filled with
    // zeros, so the fields after it keep their fixed offsets.
    void putText(const std::string& text, size_t field) {
        for (size_t i = 0; i < field; ++i) put8(i < text.size() ? text[i] : 0);
    }
    void align16() {
        while (bytes.size() % 16) put8(0);
    }
    void patch16(size_t at, int value) {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }
};

// Translates one cell's effect to Scream Tracker's numbering. It returns false for an empty effect
// and leaves command and param alone, and writePattern then omits both bytes.
bool s3mEffect(const Cell& cell, int& command, int& param) {
    switch (cell.effect) {
    case EFFECT_NONE: return false;
    case EFFECT_ARPEGGIO:
        command = S3M_ARPEGGIO;
        param = cell.param;
        break;
    case EFFECT_VIBRATO:
        command = S3M_VIBRATO;
        param = cell.param;
        break;
    case EFFECT_NOTE_CUT:
        command = S3M_SPECIAL;
        // The high nibble C selects note cut and the low nibble holds the tick, so the tick is
        // limited to 15: a param of 20 gives 0xCF.
        param = 0xC0 | std::min(cell.param, 15);
        break;
    case EFFECT_JUMP:
        command = S3M_JUMP;
        param = cell.param;
        break;
    case EFFECT_TEMPO:
        command = S3M_TEMPO;
        // Tempo values below 0x20 are not plain tempos in this format, so slower ones are raised
        // to 32.
        param = std::max(cell.param, 0x20);
        break;
    case EFFECT_PANNING:
        command = S3M_PANNING;
        // Cells pan over 0..255 while this command spans 0..128, hence the halving: 255 becomes
        // 127.
        param = cell.param / 2;
        break;
    case EFFECT_VOLUME_SLIDE:
        command = S3M_VOLUME_SLIDE;
        param = cell.param;
        break;
    }
    return true;
}

// Appends one packed pattern: a length word, then for each row the cells that hold something,
// closed by a zero byte.
void writePattern(Writer& out, const Pattern& pattern) {
    size_t lengthAt = out.bytes.size();
    out.put16(0);
    for (int row = 0; row < kRowsPerPattern; ++row) {
        for (int channel = 0; channel < pattern.channels; ++channel) {
            const Cell& cell = pattern.at(row, channel);
            int command = 0, param = 0;
            bool hasEffect = s3mEffect(cell, command, param);
            // A sample number without a note still needs the note field, because both share one
            // flag. The note byte is then 255, meaning no note.
            bool hasNote = cell.note != kNoNote || cell.sample != 0;
            bool hasVolume = cell.volume != kNoVolume;
            // Empty cells have to be skipped: on channel 0 one would be written as a bare 0, which
            // ends the row.
            if (!hasNote && !hasVolume && !hasEffect) continue;
            // The low five bits are the channel and the high three tell which fields follow. A
            // note with a volume on channel 2 gives 0x02 + 0x20 + 0x40 = 0x62.
            out.put8(channel | (hasNote ? 0x20 : 0) | (hasVolume ? 0x40 : 0) | (hasEffect ? 0x80 : 0));
            if (hasNote) {
                int octave = cell.note == kNoNote ? 0 : cell.note / 12 + kS3mOctaveOfNoteZero;
                // Octave in the high nibble, semitone in the low one: note 14 is octave 14 / 12 +
                // 3 = 4 and semitone 2, so 0x42.
                out.put8(cell.note == kNoNote ? kS3mEmptyNote : (octave << 4) | (cell.note % 12));
                out.put8(cell.sample);
            }
            if (hasVolume) out.put8(std::clamp(cell.volume, 0, 64));
            if (hasEffect) {
                out.put8(command);
                out.put8(param);
            }
        }
        out.put8(0);
    }
    // The stored length includes its own two bytes.
    out.patch16(lengthAt, static_cast<int>(out.bytes.size() - lengthAt));
}

// Prints one reason and refuses the song before any output exists. The note test runs last, so its
// message replaces an earlier one.
bool fitsScreamTracker(const Song& song) {
    const char* problem = nullptr;
    if (song.channels < 1 || song.channels > kS3mMaxChannels)
        problem = "channel count outside 1..16";
    else if (song.orders.empty() || song.orders.size() > 254)
        problem = "order list empty or too long";
    else if (song.patterns.size() > 99)
        problem = "more than 99 patterns";
    // Notes 0..59 fill octaves 3 to 7 after the shift in writePattern; 60 would land in octave 8.
    for (const Pattern& pattern : song.patterns)
        for (const Cell& cell : pattern.cells)
            if (cell.note != kNoNote && (cell.note < 0 || cell.note >= 60)) problem = "a note out of range";
    if (problem) std::fprintf(stderr, "gen_music: %s: %s\n", song.title.c_str(), problem);
    return problem == nullptr;
}

} // namespace

bool writeScreamTrackerModule(const Song& song, const std::string& path) {
    if (!fitsScreamTracker(song)) return false;
    Writer out;
    // Three orders are stored as four, the last being the end marker. The header count must match
    // the bytes written below.
    size_t orderCount = song.orders.size() + (song.orders.size() % 2); // the format wants an even count
    out.putText(song.title, 28);
    out.put8(0x1A);
    out.put8(16); // module type: Scream Tracker 3
    out.put16(0);
    out.put16(static_cast<int>(orderCount));
    out.put16(static_cast<int>(song.samples.size()));
    out.put16(static_cast<int>(song.patterns.size()));
    out.put16(0);      // flags
    out.put16(0x1320); // made with: Scream Tracker 3.20
    out.put16(2);      // samples are unsigned
    // The signature has to sit at offset 44, so no field before it may change size.
    out.putText("SCRM", 4);
    out.put8(64); // global volume
    out.put8(kDefaultSpeed);
    out.put8(song.tempo);
    out.put8(0x80 | 0x30); // stereo, master volume
    out.put8(0);
    out.put8(252); // a panning table follows the pointers
    // These ten bytes bring the header to offset 64, where the 32 channel settings begin.
    for (int i = 0; i < 10; ++i) out.put8(0);
    // Settings 0..7 are left channels and 8..15 right ones, each used once. Pannings 40, 200, 60
    // get 0, 8, 1. When one side is full the other takes the overflow, which works because there
    // are at most 16 channels.
    int left = 0, right = 8;
    for (int channel = 0; channel < 32; ++channel) {
        if (channel >= song.channels)
            out.put8(255);
        else if (song.panning[static_cast<size_t>(channel)] < 128 && left < 8)
            out.put8(left++);
        else
            out.put8(right < 16 ? right++ : left++);
    }
    for (size_t i = 0; i < orderCount; ++i) out.put8(i < song.orders.size() ? song.orders[i] : kOrderEnd);
    // Two bytes are reserved per sample and then per pattern, in the order the loops below patch
    // them.
    size_t instrumentPointers = out.bytes.size();
    for (size_t i = 0; i < song.samples.size() + song.patterns.size(); ++i) out.put16(0);
    // Bit 0x20 marks the entry as valid and the low nibble is the position: panning 200 gives 0x20
    // | 12 = 0x2C.
    for (int channel = 0; channel < kPanTableBytes; ++channel)
        out.put8(channel < song.channels ? 0x20 | (song.panning[static_cast<size_t>(channel)] >> 4) : 0);

    std::vector<size_t> sampleDataPointer;
    for (size_t i = 0; i < song.samples.size(); ++i) {
        const Sample& sample = song.samples[i];
        out.align16();
        out.patch16(instrumentPointers + 2 * i, static_cast<int>(out.bytes.size() / 16));
        out.put8(1); // a sample instrument
        out.putText("", 12);
        // The data address sits 13 bytes into the instrument. Its three bytes stay zero until the
        // sample loop at the end knows where the data lies.
        sampleDataPointer.push_back(out.bytes.size());
        out.put8(0);
        out.put16(0);
        out.put32(static_cast<uint32_t>(sample.data.size()));
        out.put32(static_cast<uint32_t>(sample.loopStart));
        // The loop end is exclusive: it is the first sample after the loop.
        out.put32(static_cast<uint32_t>(sample.loopStart + sample.loopLength));
        out.put8(std::clamp(sample.volume, 0, 64));
        out.put8(0);
        out.put8(0);
        out.put8(sample.loopLength ? 1 : 0);
        out.put32(kModBaseRate);
        for (int pad = 0; pad < 12; ++pad) out.put8(0);
        out.putText(sample.name, 28);
        out.putText("SCRS", 4);
    }
    for (size_t i = 0; i < song.patterns.size(); ++i) {
        out.align16();
        out.patch16(instrumentPointers + 2 * (song.samples.size() + i), static_cast<int>(out.bytes.size() / 16));
        writePattern(out, song.patterns[i]);
    }
    for (size_t i = 0; i < song.samples.size(); ++i) {
        out.align16();
        size_t paragraph = out.bytes.size() / 16;
        // This 24-bit address has an unusual byte order, high byte first and then the low word:
        // paragraph 0x012345 is stored as 01 45 23.
        out.bytes[sampleDataPointer[i]] = static_cast<uint8_t>(paragraph >> 16);
        out.patch16(sampleDataPointer[i] + 1, static_cast<int>(paragraph & 0xFFFF));
        // Centres the signal on 128, matching the unsigned format declared in the header: -1
        // becomes 1, 0 becomes 128 and 1 becomes 255. Clamping keeps louder values from wrapping
        // round.
        for (float value : song.samples[i].data)
            out.put8(static_cast<int>(std::lround(std::clamp(value, -1.0f, 1.0f) * 127.0f)) + 128);
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(out.bytes.data(), 1, out.bytes.size(), file) == out.bytes.size();
    // Closing comes first in the test so that the file is closed even after a short write. A
    // failed close counts too, since buffered bytes may only reach the disk then.
    return std::fclose(file) == 0 && written;
}

// theory.cpp: chord symbols in Roman numerals, the scale a melody uses over a chord, and
// folding pitches into an instrument's playable range.
#include <algorithm>
#include <cctype>

#include "instruments.h"
#include "plan.h"

namespace {

// Turns chord text into a root and tones, fits the key's scale to a chord, and maps MIDI pitches
// to note numbers a sample can play. Roots and scale members are pitch classes, 0..11 with C as 0,
// so octaves only matter in the last step. A chord from parseChord is what scaleOverChord expects,
// and both read the key and scale of the track, which must be set by then.
struct Numeral {
    const char* text;
    int degree;
};
// Longest first, so "VII" is not read as "V".
const Numeral kNumerals[] = {{"vii", 6}, {"iii", 2}, {"vi", 5}, {"iv", 3}, {"ii", 1}, {"v", 4}, {"i", 0}};

// An empty tone list means the numeral's case decides the triad.
struct Quality {
    const char* suffix;
    std::vector<int> tones;
};

} // namespace

// The length is cut off first, then the accidental, then the numeral, and what remains must be a
// known suffix. The outputs may already be changed when it returns false.
bool parseChord(const std::string& symbol, const TrackDescription& track, Chord& chord, int& slots) {
    std::string text = symbol;
    // Without a length a chord lasts one bar, which is two slots. ":2" gives 2 * 2 = 4 slots and
    // ":h" gives 1. Text that is no number reads as 0 and is refused.
    slots = kRowsPerBar / kRowsPerChordSlot;
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        std::string length = text.substr(colon + 1);
        slots = length == "h" ? 1 : std::atoi(length.c_str()) * (kRowsPerBar / kRowsPerChordSlot);
        text = text.substr(0, colon);
        if (slots <= 0) return false;
    }
    int accidental = 0;
    if (!text.empty() && (text[0] == 'b' || text[0] == '#') && text.size() > 1 && std::toupper(text[1]) != 'B') {
        accidental = text[0] == 'b' ? -1 : 1;
        text = text.substr(1);
    }
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Numeral& numeral : kNumerals) {
        size_t length = std::string(numeral.text).size();
        if (lower.compare(0, length, numeral.text) != 0) continue;
        // Upper case means major, judged by the first letter alone. lower served only for
        // matching, so the original case is still in text.
        bool major = std::isupper(static_cast<unsigned char>(text[0]));
        std::string suffix = text.substr(length);
        static const Quality kQualities[] = {
            {"", {}},  {"o", {0, 3, 6}}, {"+", {0, 4, 8}}, {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},
            {"7", {}}, {"M7", {}},
        };
        const Quality* quality = nullptr;
        for (const Quality& entry : kQualities)
            if (suffix == entry.suffix) quality = &entry;
        if (!quality) return false;
        chord.tones =
            quality->tones.empty() ? (major ? std::vector<int>{0, 4, 7} : std::vector<int>{0, 3, 7}) : quality->tones;
        // The sevenths are added to the triad chosen by case: V7 is {0, 4, 7, 10} and i7 is {0, 3,
        // 7, 10}.
        if (suffix == "7") chord.tones.push_back(10);
        if (suffix == "M7") chord.tones.push_back(11);
        // Accidentals count from the track's own scale degree: in C major VII is 11, so bVII is
        // 10. Adding 12 keeps a flattened 0 from going negative: -1 + 12 gives 11. The scale needs
        // seven steps, as degrees run to 6.
        chord.root = (track.keyRoot + track.scale[static_cast<size_t>(numeral.degree)] + accidental + 12) % 12;
        return true;
    }
    return false;
}

std::vector<int> scaleOverChord(const TrackDescription& track, const Chord& chord) {
    std::vector<int> classes;
    // Kept in scale order from the tonic, not sorted: A minor gives 9, 11, 0, 2, 4, 5, 7.
    for (int step : track.scale) classes.push_back((track.keyRoot + step) % 12);
    for (int tone : chord.tones) {
        int chordClass = (chord.root + tone) % 12;
        if (std::find(classes.begin(), classes.end(), chordClass) != classes.end()) continue;
        for (int& pitchClass : classes)
            if ((pitchClass + 1) % 12 == chordClass || (chordClass + 1) % 12 == pitchClass) {
                pitchClass = chordClass;
                break;
            }
    }
    return classes;
}

// A role without a cycle uses the lead's, and one without an instrument gets no octave shift.
// Folding moves by whole octaves, so the pitch class survives: with maxNote 59, -5 becomes 7 and
// 61 becomes 49. maxNote must be at least 11 for the result to stay in range.
int SongPlan::noteFor(const std::string& role, int midi) const {
    auto cycle = cycleOf.find(role);
    auto patch = track->instruments.find(role);
    int octave = patch == track->instruments.end() ? 0 : patch->second.octave;
    // The sample's base pitch is note 12, so a MIDI pitch equal to it gives 12 when the octave is
    // 0.
    int note = midi + 12 * octave - baseMidiOf(cycle == cycleOf.end() ? kLeadCycle : cycle->second) + 12;
    while (note < 0) note += 12;
    while (note > maxNote) note -= 12;
    return note;
}

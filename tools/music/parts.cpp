// parts.cpp: the accompaniment: drums, bass line, chord part and held pads, each written one
// arranged section at a time from a named style of one-bar step patterns.
#include <algorithm>
#include <cstdlib>

#include "instruments.h"
#include "plan.h"

namespace {

// [SECTION] Drums: one step per row. Kick and snare: x hit, g ghost. Hats: x accented, h soft,
// o open. `turn` replaces the last four steps of every fourth bar, so a phrase turns over.
struct DrumStyle {
    const char* name;
    // One character per row of a bar, read by step without a length check, so the string must
    // cover kRowsPerBar steps.
    const char* kick;
    const char* snare;
    const char* hat;
    // Four characters for steps 12 to 15, read at step - 12. The snare has no such variant and
    // keeps its bar pattern through the turn.
    const char* turnKick;
    const char* turnHat;
};
const DrumStyle kDrumStyles[] = {
    {"four", "x...x...x...x...", "....x.......x...", "x.o.x.o.x.o.x.o.", "x.x.", "x.oo"},
    {"rock", "x.....x.x.......", "....x.......x...", "x.h.x.h.x.h.x.h.", "..x.", "x.o."},
    {"march", "x.......x.x.....", "....x..g....x.gx", "x.h.x.h.x.h.x.h.", "x.x.", "x.hh"},
    {"break", "x.x.......x..x..", "....x..g.g..x..g", "xhxhxhxhxhxhxhxo", ".xx.", "xhoh"},
    {"half", "x.........x.....", "........x.......", "x.h.x.h.x.h.x.h.", "..x.", "x.o."},
    {"drive", "x...x...x...x...", "....x.......x...", "xhhhxhhhxhhhxhho", "x.xx", "xhoh"},
    {"trance", "x...x...x...x...", "....x.......x...", "h.o.h.o.h.o.h.o.", "x.x.", "h.oo"},
    {"gallop", "x.....x.x.....x.", "....x.......x...", "x.hhx.hhx.hhx.hh", "x.xx", "x.ho"},
    {"sparse", "x.......x.......", "................", "....h.......h..o", "....", "h..o"},
    {"pulse", "x...............", "................", "x...h...x...h...", "....", "x.h."},
    {"brush", "x.........x.....", "....g.......g...", "xhhhxhhhxhhhxhhh", "..x.", "xhoh"},
};

constexpr int kGhostVolume = 22;
// 64 * 70 / 100 gives volume 44.
constexpr int kSoftHatShare = 70; // percent of an accented hat
// 64 * 75 / 100 gives volume 48.
constexpr int kOpenHatShare = 75; // an open hat rings on, so it sits lower

// Gives nullptr for a name not in the table, "none" included; writeDrums takes that as no drums.
const DrumStyle* findDrumStyle(const std::string& name) {
    for (const DrumStyle& style : kDrumStyles)
        if (name == style.name) return &style;
    return nullptr;
}

// The kit fills consecutive sample slots in DrumSound order, starting at the "drums" slot, so
// DRUM_HAT is that slot plus 2. Reordering the enum without the samples would play the wrong
// sounds.
void setDrum(SongPlan& plan, int channel, int row, DrumSound sound, int volume) {
    Cell& cell = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(row)];
    cell.note = kDrumNote;
    cell.sample = plan.sampleOf.at("drums") + sound;
    cell.volume = volume;
}

// The last bar of a section rolls into the next one: a snare roll that swells, a run down the
// toms, or both, picked by the section's place in the song. Every eighth bar gets a pickup.
enum FillHit { FILL_NONE, FILL_SNARE, FILL_HIGH_TOM, FILL_LOW_TOM };
FillHit fillAt(int step, int barInSection, int bars, int entry) {
    // Tested first, so bar 7 of an 8-bar section gets the full fill, while bar 7 of a 16-bar
    // section gets only the two-step pickup below.
    if (barInSection == bars - 1) {
        static const char* const kFills[3] = {"........x.x.xxxx", "........x.x.hhll", "............xhhl"};
        // Successive entries rotate through the three fills: entry 4 takes the second, four snare
        // hits followed by two high and two low toms.
        char hit = kFills[entry % 3][step];
        return hit == 'x' ? FILL_SNARE : hit == 'h' ? FILL_HIGH_TOM : hit == 'l' ? FILL_LOW_TOM : FILL_NONE;
    }
    return barInSection % 8 == 7 && step >= 14 ? FILL_SNARE : FILL_NONE;
}

// Merges simultaneous hits into one sample. Kick with snare wins and drops the hat, and the open
// hat counts only when neither drum sounds. With nothing set it still returns DRUM_HAT, so callers
// must check that something plays.
DrumSound drumSound(bool kick, bool snare, bool hat, bool openHat, bool shareChannel) {
    if (kick && snare) return DRUM_KICK_SNARE;
    if (kick) return hat && shareChannel ? DRUM_KICK_HAT : DRUM_KICK;
    if (snare) return hat && shareChannel ? DRUM_SNARE_HAT : DRUM_SNARE;
    return openHat ? DRUM_OPEN_HAT : DRUM_HAT;
}

// [SECTION] Bass: x root, o octave, 5 fifth, 3 third, a approach to the next chord, - hold, . rest.
struct PatternStyle {
    const char* name;
    // One symbol per row of a bar, read at row % kRowsPerBar.
    const char* steps;
};
const PatternStyle kBassStyles[] = {
    {"pedal", "x---------------"},   {"long", "x-------x-------"},    {"root", "x---x---x---x---"},
    {"eighths", "x-x-x-x-x-x-x-x-"}, {"octave", "x-o-x-o-x-o-x-o-"},  {"gallop", "x-xxx-xxx-xxx-xx"},
    {"synco", "x--x--x---x--x--"},   {"walk", "x---3---5---a---"},    {"arp", "x-5-o-5-x-5-o-5-"},
    {"offbeat", "..x-..x-..x-..x-"}, {"rolling", ".xxx.xxx.xxx.xxx"}, {"pulse", "xxxxxxxxxxxxxxxx"},
};

const char* findPattern(const PatternStyle* styles, size_t count, const std::string& name) {
    for (size_t i = 0; i < count; ++i)
        if (name == styles[i].name) return styles[i].steps;
    return nullptr;
}

constexpr int kBassLowest = 36; // C2: bass roots sit in the octave above

// Works in semitones from kBassLowest, so a root of 0 to 11 gives 36 to 47. Unlisted symbols, 'x'
// among them, play the root.
int bassPitch(const Chord& chord, const Chord& next, char symbol) {
    int root = kBassLowest + chord.root;
    switch (symbol) {
    case 'o': return root + 12;
    // A two-tone chord has no third entry, so its last tone stands in for the fifth.
    case '5': return root + chord.tones[std::min<size_t>(2, chord.tones.size() - 1)];
    case '3': return root + chord.tones[1];
    case 'a': {
        int target = kBassLowest + next.root;
        // Lands a semitone from the next root, on the side the line comes from: C (36) to F (41)
        // passes through 40, G (43) to C (36) through 37. An unchanged root gives the semitone
        // above it.
        return target > root ? target - 1 : target + 1;
    }
    default: return root;
    }
}

// Volume zero stops whatever the channel is still sounding. A cell that already starts a note is
// left alone, or that note would be muted.
void silence(SongPlan& plan, int channel, int row) {
    Cell& cell = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(row)];
    if (cell.note == kNoNote) cell.volume = 0;
}

// With kNoVolume the note sounds at its sample's own volume. The cell's effect is not touched, so
// callers set it separately.
void play(SongPlan& plan, int channel, int row, const std::string& role, int midi, int volume = kNoVolume) {
    Cell& cell = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(row)];
    cell.note = plan.noteFor(role, midi);
    cell.sample = plan.sampleOf.at(role);
    cell.volume = volume;
}

// [SECTION] Harmony voicings: the chord's inversion nearest the previous one, kept in the
// middle of the keyboard so the arpeggio effect's offsets stay within an octave and a half.
std::vector<int> voiceChord(const Chord& chord, int previousLowest) {
    std::vector<int> best;
    int bestDistance = 1000;
    // Uses at most the first three tones, so a fourth, such as a seventh, is ignored here;
    // writePads adds its own.
    for (size_t inversion = 0; inversion < chord.tones.size() && inversion < 3; ++inversion) {
        std::vector<int> notes;
        for (size_t i = 0; i < 3 && i < chord.tones.size(); ++i) {
            size_t index = (inversion + i) % std::min<size_t>(chord.tones.size(), 3);
            // Tones that wrap past the end go up an octave to keep the notes rising: C major 0, 4,
            // 7 in first inversion becomes 4, 7, 12.
            notes.push_back(chord.root + chord.tones[index] + (index < inversion ? 12 : 0));
        }
        for (int octave = 48; octave <= 72; octave += 12) {
            int lowest = notes[0] + octave;
            // The window spans fifteen semitones, so some chords fit in two octaves: F in root
            // position can start at 53 or 65.
            if (lowest < 53 || lowest > 67) continue;
            int distance = std::abs(lowest - previousLowest);
            // On a tie the earlier candidate stays. From a lowest note of 60, F major picks its
            // second inversion 60, 65, 69 at distance 0 over root position at 65.
            if (distance < bestDistance) {
                bestDistance = distance;
                best.clear();
                for (int note : notes) best.push_back(note + octave);
            }
        }
    }
    return best;
}

// Needs three rising notes with both offsets at most 15, or one nibble would spill into the other.
// 60, 64, 67 gives 0x47.
int arpeggioParam(const std::vector<int>& voicing) {
    return ((voicing[1] - voicing[0]) << 4) | (voicing[2] - voicing[0]);
}

// Must list the names writeHarmony branches on; a style added in one place needs the other.
const char* const kHarmonyStyles[] = {"none", "arp", "arpbeat", "pad", "stabs", "broken", "updown"};

} // namespace

bool isDrumStyle(const std::string& name) { return name == "none" || findDrumStyle(name) != nullptr; }
bool isBassStyle(const std::string& name) {
    return name == "none" || findPattern(kBassStyles, std::size(kBassStyles), name) != nullptr;
}
bool isHarmonyStyle(const std::string& name) {
    for (const char* style : kHarmonyStyles)
        if (name == style) return true;
    return false;
}

// Chooses one sound per row for the drum channel, in the order tom, opening crash, kick or snare,
// lone hat. A negative hatChannel means the hats share that channel; otherwise they are written to
// their own.
void writeDrums(SongPlan& plan, int entry, int channel, int hatChannel) {
    const SectionSpec& section = plan.sectionOf(entry);
    int start = plan.entryStartRow[static_cast<size_t>(entry)];
    const DrumStyle* style = findDrumStyle(section.drums);
    if (!style) return;
    int bars = plan.entryBars(entry);
    // These styles skip fills and pickups but still take the turn in every fourth bar.
    bool quietStyle = section.drums == "sparse" || section.drums == "pulse" || section.drums == "brush";
    for (int bar = 0; bar < bars; ++bar)
        for (int step = 0; step < kRowsPerBar; ++step) {
            int row = start + bar * kRowsPerBar + step;
            bool turn = bar % 4 == 3 && step >= 12;
            FillHit fill = quietStyle ? FILL_NONE : fillAt(step, bar, bars, entry);
            char kick = turn ? style->turnKick[step - 12] : style->kick[step];
            char snare = fill == FILL_SNARE ? 'x' : style->snare[step];
            char hat = turn ? style->turnHat[step - 12] : style->hat[step];
            if (fill == FILL_HIGH_TOM || fill == FILL_LOW_TOM) {
                // Toms alternate between volume 38 on even steps and 44 on odd ones.
                setDrum(plan, channel, row, fill == FILL_HIGH_TOM ? DRUM_HIGH_TOM : DRUM_LOW_TOM, 38 + step % 2 * 6);
                // A tom takes the whole row: kick, snare and hat are skipped, even a hat with its
                // own channel.
                continue;
            }
            // Without this, a roll hit that falls on a kick would come out as DRUM_KICK_SNARE.
            if (fill == FILL_SNARE) kick = '.';
            int hatVolume = hat == 'h' ? 64 * kSoftHatShare / 100 : hat == 'o' ? 64 * kOpenHatShare / 100 : 64;
            if (hatChannel >= 0 && hat != '.')
                setDrum(plan, hatChannel, row, hat == 'o' ? DRUM_OPEN_HAT : DRUM_HAT, hatVolume);
            bool hits = kick != '.' || snare != '.';
            bool hatHere = hatChannel < 0 && hat != '.';
            // A section opens with a crash if its style kicks on the first step. Any hat sharing
            // the channel is dropped there.
            if (bar == 0 && step == 0 && kick != '.') {
                setDrum(plan, channel, row, DRUM_KICK_CRASH, kNoVolume);
            } else if (hits) {
                // The roll swells from 46 at step 8 to 60 at step 15. A ghost snare is quiet only
                // on its own; together with a kick the merged sample keeps its full volume.
                int volume = fill == FILL_SNARE            ? 30 + step * 2
                             : snare == 'g' && kick == '.' ? kGhostVolume
                                                           : kNoVolume;
                setDrum(plan, channel, row, drumSound(kick != '.', snare != '.', hatHere, false, true), volume);
            } else if (hatHere) {
                setDrum(plan, channel, row, drumSound(false, false, true, hat == 'o', true), hatVolume);
            }
        }
}

void writeBass(SongPlan& plan, int entry, int channel) {
    const SectionSpec& section = plan.sectionOf(entry);
    int start = plan.entryStartRow[static_cast<size_t>(entry)];
    const char* steps = findPattern(kBassStyles, std::size(kBassStyles), section.bass);
    if (!steps) {
        // Stops the last bass note of the section before, which would otherwise ring on.
        silence(plan, channel, start);
        return;
    }
    int end = plan.entryStartRow[static_cast<size_t>(entry) + 1];
    // Row where the current note began, or -1 while resting.
    int soundingFrom = -1;
    for (int row = start; row < end; ++row) {
        char symbol = steps[row % kRowsPerBar];
        const Chord& chord = plan.chordAt(row);
        // Looks a beat ahead so an approach note on the last beat of a chord already sees the next
        // one. The clamp keeps the final beat of the song inside the plan.
        const Chord& next = plan.chordAt(std::min(row + kRowsPerBeat, plan.totalRows - 1));
        // Compares roots only, so a chord that changes quality over the same root does not
        // restrike the bass.
        bool chordChanged = soundingFrom >= 0 && plan.chordAt(soundingFrom).root != chord.root;
        if (symbol == '.') {
            // Only the first rest after a note writes a volume; further rests leave their cells as
            // they are.
            if (soundingFrom >= 0) silence(plan, channel, row);
            soundingFrom = -1;
        } else if (symbol != '-' || chordChanged || soundingFrom < 0) {
            // A hold reaches this line when the chord has moved or nothing is sounding, and is
            // then played as the root so the bass follows the harmony.
            play(plan, channel, row, "bass", bassPitch(chord, next, symbol == '-' ? 'x' : symbol));
            soundingFrom = row;
        }
    }
}

void writeHarmony(SongPlan& plan, int entry, int channel) {
    const SectionSpec& section = plan.sectionOf(entry);
    int start = plan.entryStartRow[static_cast<size_t>(entry)];
    int end = plan.entryStartRow[static_cast<size_t>(entry) + 1];
    const std::string& style = section.harmony;
    if (style == "none") {
        silence(plan, channel, start);
        return;
    }
    // Voice leading starts afresh from middle C in each section, so a section's voicings do not
    // depend on what came before it.
    int lowest = 60;
    // Values 0 to 2 pick a voice; 3 and 4 are the first and second voices an octave up.
    static const int kBrokenUp[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    static const int kBrokenUpDown[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int row = start; row < end; ++row) {
        int step = row % kRowsPerBar;
        // Computed on every row, yet stable: an unchanged chord finds its previous voicing at
        // distance 0.
        std::vector<int> voicing = voiceChord(plan.chordAt(row), lowest);
        lowest = voicing[0];
        bool chordStart = row % kRowsPerChordSlot == 0;
        Cell& cell = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(row)];
        if (style == "arp" || style == "arpbeat" || style == "pad") {
            if (chordStart || (style == "arpbeat" && step % kRowsPerBeat == 0))
                play(plan, channel, row, "harmony", voicing[0]);
            // The effect lasts for one row, so it is repeated on each row, while the note is
            // struck only at chord starts or, for "arpbeat", on beats too.
            cell.effect = EFFECT_ARPEGGIO;
            cell.param = arpeggioParam(voicing);
        } else if (style == "stabs") {
            int phase = step % 4;
            // Each stab starts on the third row of a group of four and rings for two rows, until
            // phase 0 of the next group silences it.
            if (phase == 2) play(plan, channel, row, "harmony", voicing[0]);
            if (phase == 2 || phase == 3) {
                cell.effect = EFFECT_ARPEGGIO;
                cell.param = arpeggioParam(voicing);
            }
            if (phase == 0) silence(plan, channel, row);
        } else if (style == "broken" || style == "updown") {
            // Indexing the chosen array through a named pointer: GCC 12 built with UBSan's integer
            // checks read a constant tone out of the conditional expression indexed in place.
            const int* pattern = style == "broken" ? kBrokenUp : kBrokenUpDown;
            int tone = pattern[step % 8];
            // Over C major at 60, "broken" repeats 60, 64, 67, 72, and "updown" goes on to 76
            // before coming back down.
            int midi = tone < 3 ? voicing[static_cast<size_t>(tone)] : voicing[static_cast<size_t>(tone - 3)] + 12;
            play(plan, channel, row, "harmony", midi,
                 step % 4 == 0 ? kNoVolume : plan.track->instruments.at("harmony").volume * 3 / 4);
        }
    }
}

void writePads(SongPlan& plan, int entry, const std::vector<int>& channels) {
    const SectionSpec& section = plan.sectionOf(entry);
    int start = plan.entryStartRow[static_cast<size_t>(entry)];
    int end = plan.entryStartRow[static_cast<size_t>(entry) + 1];
    if (section.pad == "none") {
        for (int channel : channels) silence(plan, channel, start);
        return;
    }
    // Last pitch struck on each channel. It starts at -1, so every channel sounds at the section's
    // first chord.
    std::vector<int> held(channels.size(), -1);
    int lowest = 57;
    // Chords are read only at slot starts, so pads change no faster than once per slot.
    for (int row = start; row < end; row += kRowsPerChordSlot) {
        const Chord& chord = plan.chordAt(row);
        std::vector<int> voicing = voiceChord(chord, lowest);
        lowest = voicing[0];
        if (chord.tones.size() > 3) voicing.push_back(voicing[0] + chord.tones[3]);
        for (size_t i = 0; i < channels.size(); ++i) {
            // Channels beyond the voicing double it an octave up: with a triad from 60, the fourth
            // channel plays 72.
            int midi = i < voicing.size() ? voicing[i] : voicing[i % voicing.size()] + 12;
            if (midi == held[i]) continue; // a tone common to both chords keeps ringing
            play(plan, channels[i], row, "pad", midi);
            held[i] = midi;
        }
    }
}

// melody.cpp: the lead line. A two-bar motif (a rhythm and a contour in scale steps) is made
// for each melody name and laid over a section's chords in phrases of motif, answer, motif,
// cadence; strong beats and long notes are pulled onto chord tones. The echo voice follows.
#include <algorithm>
#include <cstdlib>

#include "../sfx/dsp.h"
#include "plan.h"

namespace {

struct MelodyNote {
    int step;   // 0..31 within the two bars
    int length; // in rows, rests excluded
    int degree; // scale steps above the tonic below middle C
};

using Motif = std::vector<MelodyNote>;

// x starts a note, - holds it, . is a rest.
const char* const kCalmRhythms[] = {
    "x-------x-------", "x-----x-x-------", "x---x---x-------",
    "x-------x---x---", "x-----x---x-x---", "x-----------x---",
};
const char* const kSteadyRhythms[] = {
    "x---x-x-x---x---", "x-x-x---x---x-x-", "x--x--x-x-------", "x---x---x-x-x---",
    "x-x---x-x---x---", "x--x--x---x-x---", "x---x-x---x-x-x-",
};
const char* const kBusyRhythms[] = {
    "x-xxx-x-x-xxx-x-", "xxx-x-x-xx-x-x--", "x-x-xx-xx-x-x-x-",
    "x.xxx.x.x.x.xx-.", "xx-xx-x-xx-x-x-x", "x-xx-xx-x-xx-x--",
};
const char* const kCadenceRhythms[] = {"x---x---x-------", "x-x-x-----------", "x-------x-------", "x-x-x-x-x-------"};

uint64_t hashName(const std::string& name, unsigned seed) {
    uint64_t hash = 1469598103934665603ull ^ seed;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

template <size_t N> const char* pick(const char* const (&choices)[N], dsp::Noise& noise) {
    return choices[noise.below(static_cast<int>(N))];
}

const char* rhythmFor(const std::string& feel, dsp::Noise& noise) {
    if (feel == "calm") return pick(kCalmRhythms, noise);
    if (feel == "busy") return pick(kBusyRhythms, noise);
    return pick(kSteadyRhythms, noise);
}

void appendRhythm(Motif& motif, const char* rhythm, int offset) {
    for (int step = 0; step < kRowsPerBar; ++step) {
        if (rhythm[step] != 'x') continue;
        int length = 1;
        while (step + length < kRowsPerBar && rhythm[step + length] == '-') ++length;
        motif.push_back({.step = offset + step, .length = length, .degree = 0});
    }
}

// An arch: the line climbs through the first bar and settles in the second.
void shapeContour(Motif& motif, dsp::Noise& noise) {
    static const int kSteps[] = {-2, -1, -1, -1, 1, 1, 1, 2};
    int degree = 7 + 2 * noise.below(3);
    for (size_t i = 0; i < motif.size(); ++i) {
        if (i > 0) {
            int move = kSteps[noise.below(8)];
            if (noise.below(6) == 0) move = noise.below(2) ? 4 : -3;
            bool rising = motif[i].step < kRowsPerBar;
            if ((rising && move < 0 && noise.below(2)) || (!rising && move > 0 && noise.below(2))) move = -move;
            degree = std::clamp(degree + move, 4, 13);
        }
        motif[i].degree = degree;
    }
}

Motif makeMotif(const std::string& name, const std::string& feel, unsigned seed, bool riff) {
    dsp::Noise noise(hashName(name + feel, seed));
    Motif motif;
    const char* first = rhythmFor(feel, noise);
    appendRhythm(motif, first, 0);
    if (!riff) appendRhythm(motif, rhythmFor(feel, noise), kRowsPerBar);
    shapeContour(motif, noise);
    return motif;
}

int midiOfDegree(const std::vector<int>& classes, int tonicMidi, int degree) {
    int size = static_cast<int>(classes.size());
    int octave = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
    int index = degree - octave * size;
    int pitchClass = classes[static_cast<size_t>(index)];
    int tonicClass = tonicMidi % 12;
    return tonicMidi + octave * 12 + (pitchClass - tonicClass + 12) % 12;
}

bool isChordTone(const Chord& chord, int midi) {
    for (int tone : chord.tones)
        if ((chord.root + tone) % 12 == midi % 12) return true;
    return false;
}

// The nearest degree (trying the note itself, then one step either way, the way the line is
// heading first) that sounds a tone of the chord; only the root when the phrase must close.
int snapDegree(const std::vector<int>& classes, int tonicMidi, const Chord& chord, int degree, bool rootOnly,
               int heading) {
    for (int distance = 0; distance < 7; ++distance)
        for (int sign : {heading, -heading}) {
            int candidate = degree + sign * distance;
            int midi = midiOfDegree(classes, tonicMidi, candidate);
            if (rootOnly ? midi % 12 == chord.root : isChordTone(chord, midi)) return candidate;
        }
    return degree;
}

struct Phrase {
    int shift = 0;
    bool cadence = false;
};

std::vector<Phrase> phrasesFor(int units, int answerShift) {
    std::vector<Phrase> phrases(static_cast<size_t>(units));
    for (int u = 0; u < units; ++u) {
        int inFour = u % 4;
        if (inFour == 1) phrases[static_cast<size_t>(u)].shift = answerShift;
        if (inFour == 3 || u == units - 1) phrases[static_cast<size_t>(u)].cadence = true;
    }
    return phrases;
}

void placeNote(SongPlan& plan, int channel, int row, int length, int midi, int end) {
    Cell& cell = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(row)];
    cell.note = plan.noteFor("lead", midi);
    cell.sample = plan.sampleOf.at("lead");
    cell.volume = kNoVolume;
    // Long notes sing: vibrato comes in after the note has sounded plainly for a moment.
    for (int r = row + 3; r < row + length && r < end; ++r) {
        Cell& held = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(r)];
        held.effect = EFFECT_VIBRATO;
        held.param = length >= 8 ? 0x43 : 0x32;
    }
    int after = row + length;
    if (after < end) {
        Cell& next = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(after)];
        if (next.note == kNoNote) next.volume = 0;
    }
}

} // namespace

void writeLead(SongPlan& plan, int entry, int channel) {
    const SectionSpec& section = plan.sectionOf(entry);
    const TrackDescription& track = *plan.track;
    int start = plan.entryStartRow[static_cast<size_t>(entry)];
    int end = plan.entryStartRow[static_cast<size_t>(entry) + 1];
    Cell& first = plan.rows[static_cast<size_t>(channel)][static_cast<size_t>(start)];
    if (section.lead == "none") {
        first.volume = 0;
        return;
    }
    bool riff = section.lead.rfind("riff", 0) == 0;
    Motif motif = makeMotif(section.lead, section.feel, track.seed, riff);
    dsp::Noise noise(hashName(section.lead, track.seed + 1));
    int answerShift = noise.below(2) ? 2 : -1;
    int tonicMidi = 48 + track.keyRoot + 12 * section.lift;
    int unitRows = riff ? kRowsPerBar : 2 * kRowsPerBar;
    int units = (end - start) / unitRows;
    std::vector<Phrase> phrases =
        riff ? std::vector<Phrase>(static_cast<size_t>(units)) : phrasesFor(units, answerShift);

    for (int u = 0; u < units; ++u) {
        int unitStart = start + u * unitRows;
        Motif notes = motif;
        if (phrases[static_cast<size_t>(u)].cadence) {
            // Keep the motif's opening bar; the second bar lands on the chord's root.
            notes.erase(
                std::remove_if(notes.begin(), notes.end(), [](const MelodyNote& n) { return n.step >= kRowsPerBar; }),
                notes.end());
            Motif ending;
            appendRhythm(ending, kCadenceRhythms[noise.below(4)], kRowsPerBar);
            int degree = notes.empty() ? 7 : notes.back().degree;
            for (MelodyNote& note : ending) {
                degree += degree > 7 ? -1 : 1;
                note.degree = degree;
                notes.push_back(note);
            }
        }
        int previousWritten = -100, previousMidi = -1;
        for (size_t i = 0; i < notes.size(); ++i) {
            const MelodyNote& note = notes[i];
            int row = unitStart + note.step;
            const Chord& chord = plan.chordAt(row);
            std::vector<int> classes = scaleOverChord(track, chord);
            int written = note.degree + phrases[static_cast<size_t>(u)].shift;
            int heading = i > 0 && written < previousWritten ? -1 : 1;
            int degree = written;
            bool closing = phrases[static_cast<size_t>(u)].cadence && i + 1 == notes.size();
            if (note.step % kRowsPerChordSlot == 0 || note.length >= 4 || closing) {
                degree = snapDegree(classes, tonicMidi, chord, written, closing, heading);
                // A line that was meant to move should not stall on the chord tone it left.
                if (!closing && written != previousWritten && midiOfDegree(classes, tonicMidi, degree) == previousMidi)
                    degree = snapDegree(classes, tonicMidi, chord, degree + heading, false, heading);
            }
            int length = closing ? unitStart + unitRows - row : note.length;
            previousWritten = written;
            previousMidi = midiOfDegree(classes, tonicMidi, degree);
            placeNote(plan, channel, row, length, previousMidi, end);
        }
    }
}

void writeEcho(SongPlan& plan, int leadChannel, int echoChannel) {
    constexpr int kDelayRows = 3; // a dotted eighth behind
    const std::vector<Cell>& lead = plan.rows[static_cast<size_t>(leadChannel)];
    std::vector<Cell>& echo = plan.rows[static_cast<size_t>(echoChannel)];
    int quiet = plan.track->instruments.at("lead").volume * 2 / 5;
    for (int row = 0; row + kDelayRows < plan.totalRows; ++row) {
        Cell cell = lead[static_cast<size_t>(row)];
        if (cell.note != kNoNote) cell.volume = quiet;
        echo[static_cast<size_t>(row + kDelayRows)] = cell;
    }
}

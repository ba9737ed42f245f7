// plan.h: what the composer's parts share while they write a song: the chords under every
// half bar, where each arranged section starts, and one row buffer per channel.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "module.h"
#include "track.h"

constexpr int kRowsPerBeat = 4;
constexpr int kRowsPerBar = 16;
constexpr int kRowsPerChordSlot = 8; // chords change at most every half bar

struct Chord {
    int root = 0;           // pitch class
    std::vector<int> tones; // semitones above the root, ascending, starting with 0
};

struct SongPlan {
    const TrackDescription* track = nullptr;
    int maxNote = kModNoteCount - 1;
    int totalRows = 0;
    std::vector<Chord> chordSlots;
    std::vector<int> entryStartRow;      // per arrangement entry, plus the end
    std::vector<std::vector<Cell>> rows; // per channel, every row of the song
    std::map<std::string, int> sampleOf; // role name -> 1-based sample number
    std::map<std::string, int> cycleOf;  // role name -> tone cycle length

    const Chord& chordAt(int row) const { return chordSlots[static_cast<size_t>(row / kRowsPerChordSlot)]; }
    const SectionSpec& sectionOf(int entry) const {
        return track->sections[static_cast<size_t>(track->arrangement[static_cast<size_t>(entry)])];
    }
    int entryBars(int entry) const {
        return (entryStartRow[static_cast<size_t>(entry) + 1] - entryStartRow[static_cast<size_t>(entry)]) /
               kRowsPerBar;
    }
    // The note number that sounds this MIDI pitch on the role's sample, folded into range.
    int noteFor(const std::string& role, int midi) const;
};

// Parses a chord symbol such as "i", "bVII", "V7", "iio" or "IVsus2" with an optional length
// ":2" (bars) or ":h" (half a bar); false if it is not one.
bool parseChord(const std::string& symbol, const TrackDescription& track, Chord& chord, int& slots);

// The pitch classes a melody may use over this chord: the scale, with chromatic chord tones
// (the raised seventh of a minor key's major dominant) replacing their neighbours.
std::vector<int> scaleOverChord(const TrackDescription& track, const Chord& chord);

// Whether a section's style name is one the part knows ("none" always is).
bool isDrumStyle(const std::string& name);
bool isBassStyle(const std::string& name);
bool isHarmonyStyle(const std::string& name);

// The parts: each writes its voice's channel for one arranged section.
void writeDrums(SongPlan& plan, int entry, int channel, int hatChannel);
void writeBass(SongPlan& plan, int entry, int channel);
void writeHarmony(SongPlan& plan, int entry, int channel);
void writePads(SongPlan& plan, int entry, const std::vector<int>& channels);
void writeLead(SongPlan& plan, int entry, int channel);
void writeEcho(SongPlan& plan, int leadChannel, int echoChannel);

// Reads chords, places sections and writes every part: the song, ready for a writer.
bool composeSong(const TrackDescription& track, bool forProTracker, Song& song);

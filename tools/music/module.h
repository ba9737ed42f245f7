// module.h: a tracker song as both writers see it: samples, 64-row patterns of cells and the
// order list. Notes count semitones up from the lowest ProTracker note (C of octave 1).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kRowsPerPattern = 64;
constexpr int kNoNote = -1;
constexpr int kNoVolume = -1;
constexpr int kModNoteCount = 36;  // ProTracker's three octaves
constexpr int kModBaseRate = 8363; // playback rate of a sample at note 12
constexpr int kDefaultSpeed = 6;   // ticks per row

// Effects in the composer's own terms; each writer turns them into its format's letters.
enum CellEffect : uint8_t {
    EFFECT_NONE,
    EFFECT_ARPEGGIO,     // param: high nibble and low nibble semitones above the note
    EFFECT_VIBRATO,      // param: speed nibble, depth nibble
    EFFECT_NOTE_CUT,     // param: ticks into the row
    EFFECT_JUMP,         // param: order position
    EFFECT_TEMPO,        // param: beats per minute
    EFFECT_PANNING,      // param: 0 left .. 255 right
    EFFECT_VOLUME_SLIDE, // param: high nibble up, low nibble down, per tick
};

struct Cell {
    int note = kNoNote;
    int sample = 0;         // 1-based; 0 keeps the channel's sample
    int volume = kNoVolume; // 0..64
    CellEffect effect = EFFECT_NONE;
    int param = 0;
};

struct Pattern {
    int channels = 4;
    std::vector<Cell> cells; // row-major, kRowsPerPattern x channels
    Cell& at(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
    const Cell& at(int row, int channel) const { return cells[static_cast<size_t>(row * channels + channel)]; }
    bool operator==(const Pattern& other) const;
};

struct Sample {
    std::string name;
    std::vector<float> data; // -1..1, written as 8-bit
    int loopStart = 0;
    int loopLength = 0; // 0: plays once
    int volume = 64;
};

struct Song {
    std::string title;
    int channels = 4;
    int tempo = 125;
    std::vector<int> panning; // per channel, 0 left .. 255 right
    std::vector<Sample> samples;
    std::vector<Pattern> patterns;
    std::vector<int> orders;
    int restartOrder = 0; // where a looping song goes on after its last order
};

// Each returns false with a message on stderr when the song does not fit the format.
bool writeProTrackerModule(const Song& song, const std::string& path);
bool writeScreamTrackerModule(const Song& song, const std::string& path);

// track.h: a track as authored in content/music: tempo, key, scale, instruments, sections with
// their chords and the style each part plays, and the order the sections are arranged in.
#pragma once
#include <map>
#include <string>
#include <vector>

enum ToneWave { TONE_SAW, TONE_SQUARE, TONE_PULSE, TONE_TRIANGLE, TONE_SINE, TONE_ORGAN, TONE_STRINGS, TONE_BELL };

// One melodic instrument; the roles are bass, lead, harmony and pad (the echo plays the lead's).
struct InstrumentSpec {
    ToneWave wave = TONE_SAW;
    double pulseWidth = 0.5;
    double pulseSweep = 0.0; // width modulation over the sample's loop
    int detune = 0;          // voices a little apart: 0 none, 1 a pair, 2 three
    double bright = 0.5;     // 0 dull .. 1 every harmonic at full strength
    double bite = 0.0;       // extra brightness at the onset, fading by the end of the decay
    double air = 0.0;        // dB of high shelf over the upper harmonics
    double drive = 0.0;      // soft saturation: 0 clean, 1..3 ever thicker and louder against its peak
    int octave = 0;          // plays this many octaves above (or below) where its part is written
    double attackMs = 2.0;
    double decayMs = 150.0;
    double sustain = 0.7; // 0: plays once and dies away
    int volume = 48;
};

struct DrumSpec {
    double kickHz = 50.0;
    double snareHz = 190.0;
    double hatBright = 1.0;
    double hatLevel = 0.45; // the cymbals against the kick
    double tomHz = 110.0;
    double decay = 1.0;
    int volume = 60;
};

struct SectionSpec {
    std::string name;
    int bars = 4;
    std::vector<std::string> chords;
    std::string drums = "none", bass = "none", harmony = "none", lead = "none", pad = "none";
    std::string feel = "steady"; // calm, steady or busy: how dense the melody is
    int lift = 0;                // octaves the melody is raised in this section
    double levelFrom = 0.0;      // dB every voice plays at, at the start of the section ...
    double levelTo = 0.0;        // ... and at its end: a build rises, a break sits low
};

struct TrackDescription {
    std::string title;
    std::string file; // name in the package's music folder; .mod or .s3m
    int tempo = 125;
    int keyRoot = 0; // pitch class of the tonic, C = 0
    std::vector<int> scale;
    unsigned seed = 1;
    std::vector<std::string> voices;
    int loopPosition = -1; // arrangement entry (0-based) the song jumps back to, -1 none
    std::map<std::string, InstrumentSpec> instruments;
    DrumSpec drums;
    std::vector<SectionSpec> sections;
    std::vector<int> arrangement; // indices into sections
};

// Reads one description; on a malformed line prints file, line and reason and returns false.
bool readTrack(const std::string& path, TrackDescription& track);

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

// Each track's own kit: the defaults are one kit, and every track moves it far enough from the
// others' that no two sound like the same drum machine.
struct DrumSpec {
    double kickHz = 50.0;
    double kickSweep = 3.5;    // how far above its pitch the kick starts
    double kickPunchMs = 25.0; // how fast it falls to its pitch
    double kickBoom = 0.22;    // seconds its body rings (times `decay`)
    double kickClick = 0.5;    // the beater's click on top
    double kickDrive = 3.0;    // saturation of its body: 1 round, 8 hard and square
    double snareHz = 190.0;
    double snareTone = 0.45;      // the shell against the wires
    double snareSnap = 0.13;      // seconds the wires ring (times `decay`)
    double snareWiresHz = 1800.0; // the wires' high-pass: lower is darker and fuller
    double clap = 0.0;            // hands clapped over (or, at 1, instead of) the shell
    double hatBright = 1.0;
    double hatLevel = 0.45; // the cymbals against the kick
    double hatMetal = 0.6;  // the six squares of the cymbal against ...
    double hatHiss = 0.7;   // ... its noise
    double hatCutHz = 6500.0;
    double hatClosed = 0.03; // seconds the closed hat rings
    double hatOpen = 0.16;   // and the open one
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

// sound_figures.h: the figures by which the package's music and effects are judged: level,
// peak, clipping, where the energy lies in the spectrum, how much the loudness moves over a
// track, how long a sound rings on, and how alike two tracks are. Shared by the content
// benchmark, which prints them, and the content tests, which hold their limits.
#pragma once
#include <array>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

struct Audio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, -1..1
};

constexpr int kChromaBins = 12;

struct SoundFigures {
    double seconds = 0.0;
    double rmsDb = -200.0;  // over every sample of every channel, dBFS
    double peakDb = -200.0; // dBFS
    size_t clipped = 0;     // samples at full scale
    double shareAbove2500 = 0.0;
    double shareBelow150 = 0.0;
    double loudnessRange = 0.0;             // LU, from 3 s windows as loudness meters measure it
    double loudest = -200.0;                // LUFS, the loudest 400 ms: how loud a short sound is heard
    double tailSeconds = 0.0;               // from the loudest 50 ms until the level is 30 dB below it
    int builds = 0, drops = 0;              // rises to the loud level and falls 6 LU or more below it
    std::vector<double> shortTermLoudness;  // LUFS, one value per second
    std::array<double, kChromaBins> chroma; // energy per pitch class, unit length
    std::vector<double> pulse;              // autocorrelation of the onsets over 0.2..2 s: the groove
};

// Decodes a 16-bit PCM WAV file; false if it is not one.
bool readWav(const std::vector<unsigned char>& bytes, Audio& audio);
// Renders a module with openmpt123 (stereo, 16-bit); false if the player is missing or fails.
bool renderModule(const std::string& path, int rate, Audio& audio, std::string& errors);

SoundFigures measureSound(const Audio& audio);
// In place, radix 2: the length is a power of two.
void fft(std::vector<std::complex<double>>& data);
// The whole sound's loudness as a loudness meter integrates it: 400 ms blocks every 100 ms, gated
// at -70 LUFS and 10 LU under their mean (LUFS).
double integratedLoudness(const Audio& audio);
// The loudest 400 ms, K-weighted, as a loudness meter's momentary reading (LUFS).
double loudestMoment(const Audio& audio);
// How alike two tracks are in key and groove: 1 for the same pitch-class balance and the same
// pulse, lower the more they differ.
double trackSimilarity(const SoundFigures& a, const SoundFigures& b);

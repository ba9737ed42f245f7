// likeness.h: how alike two tracks of the package are, by what a listener hears first: the
// instruments they share (sample for sample), the balance of their pitch classes and their
// tempo. Read from the modules themselves, so it measures what the package holds.
#pragma once
#include <string>
#include <vector>

struct ModuleSample {
    std::vector<float> data;      // -1..1
    std::vector<double> spectrum; // dB under its loudest band, in bands of a quarter tone
    std::vector<double> envelope; // its level, block by block
};
// Measures the sample's spectrum and envelope for sampleLikeness.
ModuleSample moduleSample(std::vector<float> data);

struct ModuleFacts {
    double bpm = 0.0;                  // the tempo the song opens at, in beats of four rows
    std::vector<ModuleSample> samples; // each distinct sound once (volume copies are dropped)
};

// Reads a ProTracker "M.K." or Scream Tracker 3 module; false if it is neither.
bool readModuleFacts(const std::vector<unsigned char>& bytes, ModuleFacts& facts);

// 0..1: how nearly two samples sound the same, by their spectrum and their envelope.
double sampleLikeness(const ModuleSample& a, const ModuleSample& b);
// At or above this two samples are one sound to the ear: the same wave a few cents apart is, and
// the same kick tuned a little; a kick with a shorter boom and a harder beater, or a square wave
// against a saw, is not.
constexpr double kSameSoundLikeness = 0.95;

// How many samples of one track have a twin in the other, each sample paired at most once.
int sharedSamples(const ModuleFacts& a, const ModuleFacts& b);
// How many samples of one track are in the other byte for byte.
int identicalSamples(const ModuleFacts& a, const ModuleFacts& b);

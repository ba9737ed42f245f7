// likeness.h: how alike two tracks of the package are, by what a listener hears first: the
// instruments they share (sample for sample), the balance of their pitch classes and their
// tempo. Read from the modules themselves, so it measures what the package holds.
#pragma once
#include <string>
#include <vector>

struct ModuleSample {
    std::vector<float> data; // -1..1
};

struct ModuleFacts {
    double bpm = 0.0;                  // the tempo the song opens at, in beats of four rows
    std::vector<ModuleSample> samples; // each distinct sound once (volume copies are dropped)
};

// Reads a ProTracker "M.K." or Scream Tracker 3 module; false if it is neither.
bool readModuleFacts(const std::vector<unsigned char>& bytes, ModuleFacts& facts);

// 0..1: how nearly two samples sound the same, by their spectrum and their envelope.
double sampleLikeness(const ModuleSample& a, const ModuleSample& b);
// At or above this two samples are one sound to the ear: the same kick a semitone apart is,
// a kick tuned a fifth lower with a shorter boom, or a square wave against a saw, is not.
constexpr double kSameSoundLikeness = 0.95;

// How many samples of one track have a twin in the other, each sample paired at most once.
int sharedSamples(const ModuleFacts& a, const ModuleFacts& b);
// How many samples of one track are in the other byte for byte.
int identicalSamples(const ModuleFacts& a, const ModuleFacts& b);

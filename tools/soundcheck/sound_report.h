// sound_report.h: measures every track and effect of a package tree and prints the figures
// as "name: value unit" lines.
#pragma once
#include <string>

// Renders the modules at this rate; returns false when a track cannot be rendered.
bool printSoundReport(const std::string& packageTree, int rate = 44100);
// Only the likeness of every pair of tracks: the samples they share, the cosine of their
// pitch-class balance and their tempos.
bool printLikenessReport(const std::string& packageTree, int rate = 44100);

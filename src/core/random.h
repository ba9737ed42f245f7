// random.h: the game's random draws and the small clamps the rules use. Every draw is the
// game's generator taken modulo n; the tuning of the missions depends on the exact sequence of
// draws, so none of these may take more or fewer numbers from the generator than it says.
#pragma once
#include <cstdlib>

// The same sequence as the C library's srand() and rand() (glibc's additive feedback generator),
// but with a state of the game's own: the music player draws from rand() on the mixer's thread
// when a track asks for random vibrato, and what it draws, when, must not change what the rules
// draw, or a recorded run would play differently.
void seedRandom(unsigned seed);
int nextRandom(); // 0 .. 2^31 - 1

// nextRandom() % n, or 0 without a draw when n is not positive.
inline int randomMod(int n) { return n > 0 ? nextRandom() % n : 0; }
// A value from low to high inclusive, with one draw.
inline int randomBetween(int low, int high) { return low + randomMod(high - low + 1); }

inline int clampInt(int value, int low, int high) { return value < low ? low : value > high ? high : value; }
inline float clampFloat(float value, float low, float high) { return value < low ? low : value > high ? high : value; }

// mixcapture.h: what the game's mixer makes over a recorded run, frame for frame on the virtual
// clock: the music alone, the effects alone or both. Shared by the mix's tests and mixcheck.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum MixPart { MIX_MUSIC_ALONE, MIX_EFFECTS_ALONE, MIX_BOTH, MIX_PART_COUNT };

struct MixCapture {
    bool played = false; // the run played to its end, with sound
    int rate = 0, channels = 0;
    std::vector<int16_t> samples; // interleaved
    std::string output;           // what the run printed, for a failure's message
};

// The player's two volume steps (0..10) the run plays at.
struct MixLevels {
    int music = 10, effects = 10;
};

// Plays `run` (--replay --fast) and keeps `part` of what its mixer made. A run recorded with the
// music off (the autopilot's demos) gets `track`, a module's bytes, looping at the game's music
// volume from its first frame; a run with music of its own plays that once the game starts it.
MixCapture captureMix(const std::string& run, MixPart part, const std::vector<uint8_t>& track, MixLevels levels = {});

// instruments.h: the synthesised samples a track plays: tuned tones with a seamless sustain
// loop, and the drum kit. Pitch: note 12 of a tone sounds as its cycle's base note.
#pragma once
#include "module.h"
#include "track.h"

constexpr int kLeadCycle = 32; // 8363 Hz / 32 samples: note 12 sounds as middle C
constexpr int kBassCycle = 64; // an octave lower, so bass lines reach down to C2
constexpr int kDrumNote = 35;  // drums play at the top note, rendered at its rate, so the cymbals keep their air

// The MIDI pitch that note 12 of a tone with this cycle length sounds.
constexpr int baseMidiOf(int cycleLength) { return cycleLength == kBassCycle ? 48 : 60; }

// A channel sounds one sample at a time, so hits that fall together on the drum channel of a
// four-channel song are samples of their own.
enum DrumSound {
    DRUM_KICK,
    DRUM_SNARE,
    DRUM_HAT,
    DRUM_OPEN_HAT,
    DRUM_KICK_HAT,
    DRUM_SNARE_HAT,
    DRUM_KICK_SNARE,
    DRUM_KICK_CRASH,
    DRUM_HIGH_TOM,
    DRUM_LOW_TOM,
    DRUM_COUNT
};

Sample synthesizeTone(const std::string& name, const InstrumentSpec& patch, int cycleLength);
Sample synthesizeDrum(DrumSound sound, const DrumSpec& patch);

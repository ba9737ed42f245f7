// audio.h: the sound effects on their channels (the sixteen of flight and the five of the
// screens' menus, shop and save panel) and one music track at a time, on the game's own mixer
// (mixer.h).
#pragma once
#include <cstdint>

enum SoundEffect : int {
    SFX_NONE = -1,
    SFX_EXPLODE = 0,
    SFX_EXPLODE2 = 1,
    SFX_DEATH = 2,
    SFX_MISSILE = 3,
    SFX_PLASMA = 4,
    SFX_CLOCK = 5,
    SFX_FLYBY = 6,
    SFX_BEAM = 7,
    SFX_ITEM = 8,
    SFX_SHIELD = 9,
    SFX_CLOAK = 10,
    SFX_EXPLODE3 = 11,
    SFX_EXPLODE4 = 12,
    SFX_LASER = 13,
    SFX_PLASMA2 = 14,
    SFX_PLASMA3 = 15,
    SFX_BUY = 16,         // the shop took the cash, or paid it out for a sale
    SFX_REFUSED = 17,     // the shop would not: too dear, no room, nothing to sell
    SFX_SAVE = 18,        // the save panel wrote the game
    SFX_MENU_MOVE = 19,   // a menu's selection moved
    SFX_MENU_CHOOSE = 20, // a menu item, icon or button was chosen
    SFX_COUNT = 21,
};

// Effects play only while the player's sound switch is on. The switch is a field of the
// campaign record, which the engine cannot see; the game points this at it.
extern const int8_t* soundSwitch;

// What the device is asked for: one that has another rate plays at its own.
constexpr int AUDIO_RATE = 48000;

// Every effect's entry is in the package, or the game stops with the missing-file page; cheap,
// so start-up checks it before the first frame and again after the intro, where the samples of
// the last device are let go: each effect is decoded the first time it plays.
void findSoundEffects();
void readSoundEffects();
// The device for 1 or 2 channels, or SDL's dummy driver when `silent`; false when it cannot open.
bool openAudio(int channels, bool silent);
void closeAudio();
void playEffect(SoundEffect effect);              // centred; SFX_NONE plays nothing
void playEffectAt(SoundEffect effect, float pan); // pan -1 left .. 1 right; mono plays both alike
float panForScreenX(float x);                     // the pan of something drawn at screen x

// The player's levels, 0 (silent) to 10 (full), over the game's own volumes (the mix, the fades);
// each step is a like change of loudness, as the ear hears it.
constexpr int AUDIO_LEVEL_MOST = 10;
struct AudioLevels {
    int8_t music = AUDIO_LEVEL_MOST;
    int8_t effects = AUDIO_LEVEL_MOST;
};
extern AudioLevels audioLevels;
void applyAudioLevels(); // gives the mixer the levels as they now are
float levelGain(int level);

void prepareMusicTrack(const char* name);
void playMusic(int loops); // starts currentMusic; -1 loops for ever
void haltMusic();
void setMusicVolume(int volume);  // 0..128, as the music level runs; the mix sets it lower
void setEffectVolume(int volume); // every channel, 0..128
void setStartVolumes();           // effects at 25, music at the engine's music level
void releaseAudioData();

struct MixerSample;
// Sound-mode extraction, decoded from memory; false (and a console line) when it cannot be played.
bool decodeSoundEffect(const char* name, MixerSample& sample);
int effectChannel(SoundEffect effect);    // the mixer channel of an effect, -1 the first free one
SoundEffect effectPlayingOn(int channel); // SFX_NONE when the channel is idle
void pauseMusic();
void resumeMusic();
bool musicPaused();
bool musicPlaying();    // playing and not paused
void resetAudioState(); // as a freshly loaded program has it

// missionmusic.cpp: which track plays in which mission: one of the system's pool by the time,
// the chapter-end track for the last mission of each system, and the final mission's own.
#include "story/missionmusic.h"
#include "core/audio.h"
#include "core/engine.h"
#include "state/gamestate.h"
#include "state/mission.h"

namespace {

// Mission tracks in pool order; system 0 draws from the first 3, system 1 from 5, later ones all 7.
constexpr const char* MISSION_TRACKS[] = {
    "music/Frantic.mod",        "music/Artificial.mod",  "music/Lunatic.mod",        "music/ToxicFriend.mod",
    "music/DigitalInferno.mod", "music/TempoTrance.mod", "music/IntoTheMachine.mod",
};
constexpr int POOL_SIZE_BY_SYSTEM[SYSTEM_COUNT] = {3, 5, 7, 7};
constexpr const char* CHAPTER_END_TRACK = "music/HardTranceDub.mod";
constexpr const char* FINAL_MISSION_TRACK = "music/LoopsAndTings.mod";
constexpr int CHAPTER_END_MISSIONS[] = {MISSION_SPIRIT_FINALE, MISSION_RIVAL_APPEARS, MISSION_MORDOR_FINALE,
                                        MISSION_CHASE_ZODADIV};
constexpr int LOOP_FOREVER = -1;
constexpr uint32_t TRACK_CHOICE_MS = 16; // a frame: the track depends on the frame the mission starts in

bool isChapterEnd(int missionNumber) {
    for (int number : CHAPTER_END_MISSIONS)
        if (number == missionNumber) return true;
    return false;
}

} // namespace

const char* chooseMissionTrack(int system, int missionNumber) {
    if (isChapterEnd(missionNumber)) return CHAPTER_END_TRACK;
    if (missionNumber == MISSION_FINAL) return FINAL_MISSION_TRACK;
    const int pool = POOL_SIZE_BY_SYSTEM[system >= 0 && system < SYSTEM_COUNT ? system : 0];
    // Not from the rules' generator: whether music plays must not change what the rules draw,
    // or a recording made with music would play differently without it.
    return MISSION_TRACKS[platformTicks() / TRACK_CHOICE_MS % uint32_t(pool)];
}

void playMissionMusic() {
    if (!campaignOptions.musicOn || engine.audioChannels == 0) return;
    prepareMusicTrack(chooseMissionTrack(game.system, game.missionNumber));
    playMusic(LOOP_FOREVER);
}

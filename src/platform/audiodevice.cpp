// audiodevice.cpp: the mixer's device, and the private folder that holds the music file the
// mixer plays, made for this process alone and removed at exit.
#include <SDL_mixer.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "platform/platform.h"

namespace {

constexpr int SAMPLE_RATE = 22050;
constexpr int BUFFER_SAMPLES = 1024;
// Every name the game writes into the folder, so that removing it deletes nothing else.
const char* const MUSIC_FILES[] = {"music.mod", "music.s3m"};

std::string musicFolder;
pid_t musicFolderOwner;
std::string musicPath;

// mkdtemp makes the folder readable by its owner only, so no other user can swap the track.
bool makeMusicFolder() {
    if (!musicFolder.empty() && musicFolderOwner == getpid()) return true;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvantide-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    musicFolder = pattern;
    musicFolderOwner = getpid();
    // Also gone when the process ends without the game's shutdown (a test, a tool).
    static bool removalRegistered;
    if (!removalRegistered) removalRegistered = std::atexit(platformRemoveMusicFolder) == 0;
    return true;
}

} // namespace

bool platformOpenAudio(int channels) {
    Mix_Init(MIX_INIT_MOD);
    return Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16LSB, channels, BUFFER_SAMPLES) == 0;
}

void platformCloseAudio() {
    Mix_CloseAudio();
    Mix_Quit();
}

// Falls back to the working directory when no temporary folder can be made.
const char* platformMusicPath(const char* fileName) {
    musicPath = makeMusicFolder() ? musicFolder + "/" + fileName : fileName;
    return musicPath.c_str();
}

void platformRemoveMusicFolder() {
    if (musicFolder.empty() || musicFolderOwner != getpid()) return;
    for (const char* name : MUSIC_FILES) std::remove((musicFolder + "/" + name).c_str());
    rmdir(musicFolder.c_str());
    musicFolder.clear();
}

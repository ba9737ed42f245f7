// audiodevice.cpp: the mixer's device, and the private folder that holds the music file the
// mixer plays, made for this process alone and removed at exit, or at a later start when the
// process that made it was killed.
#include <SDL_mixer.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/platform.h"

namespace {

constexpr int SAMPLE_RATE = 22050;
constexpr int BUFFER_SAMPLES = 1024;
// Every name the game writes into the folder, so that removing it deletes nothing else.
const char* const MUSIC_FILES[] = {"music.mod", "music.s3m"};

const char MUSIC_FOLDER_PREFIX[] = "quorvantide-"; // then the owner's process id, '-' and six letters

std::string musicFolder;
pid_t musicFolderOwner;
std::string musicPath;
int musicFolderLock = -1;

std::string temporaryBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

// The folder stays locked while the process that made it runs (the lock goes with the process,
// however it ends), so a later start can tell a folder left behind from one in use.
int lockFolder(const std::string& folder, int how) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && flock(fd, how) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// mkdtemp makes the folder readable by its owner only, so no other user can swap the track.
bool makeMusicFolder() {
    if (!musicFolder.empty() && musicFolderOwner == getpid()) return true;
    std::string pattern = temporaryBase() + "/" + MUSIC_FOLDER_PREFIX + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    musicFolder = pattern;
    musicFolderOwner = getpid();
    musicFolderLock = lockFolder(musicFolder, LOCK_EX | LOCK_NB);
    // Also gone when the process ends without the game's shutdown (a test, a tool).
    static bool removalRegistered;
    if (!removalRegistered) removalRegistered = std::atexit(platformRemoveMusicFolder) == 0;
    return true;
}

void removeFolderAndMusic(const std::string& folder) {
    for (const char* name : MUSIC_FILES) std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str()); // anything else in it keeps it
}

} // namespace

bool platformOpenAudio(int channels) {
    Mix_Init(MIX_INIT_MOD);
    return Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16LSB, channels, BUFFER_SAMPLES) == 0;
}

// SDL's dummy driver takes the mixer's output and plays it nowhere; the mixer behaves as with a device.
bool platformOpenSilentAudio(int channels) {
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") != 0) return false;
    return platformOpenAudio(channels);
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
    removeFolderAndMusic(musicFolder);
    if (musicFolderLock >= 0) close(musicFolderLock);
    musicFolderLock = -1;
    musicFolder.clear();
}

int platformRemoveStaleMusicFolders() {
    const std::string base = temporaryBase();
    DIR* listing = opendir(base.c_str());
    if (!listing) return 0;
    int removed = 0;
    const size_t prefixLength = std::strlen(MUSIC_FOLDER_PREFIX);
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        char* afterPid = nullptr;
        if (std::strncmp(name, MUSIC_FOLDER_PREFIX, prefixLength) != 0) continue;
        const long pid = std::strtol(name + prefixLength, &afterPid, 10);
        if (pid <= 0 || pid > INT_MAX || *afterPid != '-' || std::strlen(afterPid) != 7) continue;
        const std::string folder = base + "/" + name;
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
        // Its game still runs while its process does (a folder just made is not locked yet) or
        // while the lock is held (a process id seen from another namespace may look free).
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        const int fd = lockFolder(folder, LOCK_EX | LOCK_NB);
        if (fd < 0) continue;
        removeFolderAndMusic(folder);
        close(fd);
        removed++;
    }
    closedir(listing);
    return removed;
}

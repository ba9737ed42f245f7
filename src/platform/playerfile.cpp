// playerfile.cpp: writing a player's file through a temporary of its own beside it and one rename.
#include "platform/playerfile.h"
#include "platform/browser.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t NEW_FILE_MODE = 0644;
const char TEMPORARY_END[] = "-XXXXXX.tmp"; // mkostemps fills in the letters
constexpr int TEMPORARY_SUFFIX = 4;         // ".tmp", after the letters

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The permissions the finished file gets; false when something other than a plain file is there.
bool targetMode(const char* path, mode_t& mode) {
    struct stat info {};
    if (lstat(path, &info) != 0) {
        mode = NEW_FILE_MODE & ~currentUmask();
        return errno == ENOENT;
    }
    mode = info.st_mode & 07777;
    return S_ISREG(info.st_mode);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process id in "<name>.<pid>-XXXXXX.tmp", 0 when `entry` is not a temporary of `name`.
long temporaryOwner(const char* entry, const std::string& name) {
    if (std::strncmp(entry, name.c_str(), name.size()) != 0 || entry[name.size()] != '.') return 0;
    char* end = nullptr;
    const long pid = std::strtol(entry + name.size() + 1, &end, 10);
    const bool shaped = std::strlen(end) == sizeof TEMPORARY_END - 1 && end[0] == '-' &&
                        std::strcmp(end + sizeof TEMPORARY_END - 1 - TEMPORARY_SUFFIX, ".tmp") == 0;
    return shaped && pid > 0 && pid <= INT_MAX ? pid : 0;
}

// A writer that is still at it holds its lock; its process may look gone when it runs in another
// process namespace, so both are asked. A link or anything else but a plain file is left alone.
void removeIfAbandoned(const std::string& path, long owner) {
    if (kill(pid_t(owner), 0) == 0 || errno != ESRCH) return;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
}

void removeAbandonedTemporaries(const std::string& target) {
    const std::string folder = folderOf(target), name = nameOf(target);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing))
        if (const long owner = temporaryOwner(entry->d_name, name))
            removeIfAbandoned(folder + "/" + entry->d_name, owner);
    closedir(listing);
}

// mkostemps creates the name exclusively (so never through a link planted there), readable by
// the owner only: nobody else reads a half-written file.
int createTemporary(const std::string& target, std::string& temporary) {
    temporary = target + "." + std::to_string(getpid()) + TEMPORARY_END;
    const int fd = mkostemps(temporary.data(), TEMPORARY_SUFFIX, O_CLOEXEC);
    // The lock marks the temporary as in use for as long as this process holds it open.
    if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// In a page (emscripten) fsync stores the whole folder in the browser's storage and waits for it:
// there the finished file is stored once, at the end of finishPlayerFile.
bool syncToDisk(int fd) {
#ifdef __EMSCRIPTEN__
    (void)fd;
    return true;
#else
    return fsync(fd) == 0;
#endif
}

// The rename is on the disk only once the folder is; a folder that cannot be synced still has it.
void syncFolderOf(const std::string& path) {
    const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syncToDisk(fd);
    close(fd);
}

} // namespace

bool beginPlayerFile(PlayerFileWrite& write, const char* path) {
    write = PlayerFileWrite{};
    if (!path[0]) return false;
    write.target = path;
    mode_t mode;
    if (!targetMode(path, mode)) return false;
    write.mode = mode;
    removeAbandonedTemporaries(write.target);
    const int fd = createTemporary(write.target, write.temporary);
    if (fd < 0) return false;
    write.stream = fdopen(fd, "wb");
    if (write.stream) return true;
    close(fd);
    unlink(write.temporary.c_str());
    return false;
}

bool finishPlayerFile(PlayerFileWrite& write, bool ok) {
    if (!write.stream) return false;
    ok = std::fflush(write.stream) == 0 && ok;
    ok = fchmod(fileno(write.stream), mode_t(write.mode)) == 0 && ok;
    ok = syncToDisk(fileno(write.stream)) && ok;
    ok = std::fclose(write.stream) == 0 && ok;
    write.stream = nullptr;
    // The target is looked at once more: what was put there since the start is not replaced.
    mode_t mode;
    ok =
        ok && targetMode(write.target.c_str(), mode) && std::rename(write.temporary.c_str(), write.target.c_str()) == 0;
    if (!ok) {
        unlink(write.temporary.c_str());
        return false;
    }
    syncFolderOf(write.target);
#ifdef __EMSCRIPTEN__
    // In a page the file is kept only once the browser's storage has it.
    return browserStorePlayerFiles();
#else
    return true;
#endif
}

bool writePlayerFile(const char* path, const void* bytes, size_t size) {
    PlayerFileWrite write;
    if (!beginPlayerFile(write, path)) return false;
    const bool written = size == 0 || std::fwrite(bytes, 1, size, write.stream) == size;
    return finishPlayerFile(write, written);
}

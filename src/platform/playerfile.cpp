// playerfile.cpp: writing a player's file through a temporary beside it and one rename.
#include "platform/playerfile.h"
#include "platform/browser.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr mode_t TEMPORARY_MODE = 0600; // nobody else reads a half-written file
constexpr mode_t NEW_FILE_MODE = 0644;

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

// O_EXCL with O_NOFOLLOW: a link planted at the name makes the open fail instead of being
// followed. A plain file there is what a crash in the middle of a write leaves, and goes.
int createTemporary(const char* path) {
    for (int attempt = 0; attempt < 2; attempt++) {
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, TEMPORARY_MODE);
        if (fd >= 0 || errno != EEXIST) return fd;
        struct stat info {};
        if (lstat(path, &info) != 0 || !S_ISREG(info.st_mode) || unlink(path) != 0) return -1;
    }
    return -1;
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
void syncFolderOf(const char* path) {
    std::string folder = path;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syncToDisk(fd);
    close(fd);
}

} // namespace

bool beginPlayerFile(PlayerFileWrite& write, const char* path) {
    write = PlayerFileWrite{};
    const size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof write.target) return false;
    std::memcpy(write.target, path, length + 1);
    std::memcpy(write.temporary, path, length);
    std::memcpy(write.temporary + length, ".tmp", 5);

    mode_t mode;
    if (!targetMode(path, mode)) return false;
    write.mode = mode;
    const int fd = createTemporary(write.temporary);
    if (fd < 0) return false;
    write.stream = fdopen(fd, "wb");
    if (write.stream) return true;
    close(fd);
    unlink(write.temporary);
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
    ok = ok && targetMode(write.target, mode) && std::rename(write.temporary, write.target) == 0;
    if (!ok) {
        unlink(write.temporary);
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

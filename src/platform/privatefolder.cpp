// privatefolder.cpp: private folders of one process under $TMPDIR, and the removal of those
// that killed processes left.
#include "platform/privatefolder.h"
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
#include <filesystem>
#include <map>

namespace {

constexpr size_t RANDOM_PART = 7; // "-XXXXXX"

// The lock held on each folder of this process, by path: it goes with the process however it ends.
std::map<std::string, int> heldLocks;

int lockFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The process id in "<prefix><pid>-XXXXXX", 0 when `name` is not shaped so.
long folderOwner(const char* name, const char* prefix) {
    const size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(name, prefix, prefixLength) != 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(name + prefixLength, &end, 10);
    return pid > 0 && pid <= INT_MAX && *end == '-' && std::strlen(end) == RANDOM_PART ? pid : 0;
}

} // namespace

std::string privateFolderBase() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

std::string makePrivateFolder(const char* prefix, std::string& error) {
    std::string folder = privateFolderBase() + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp makes it readable by its owner only, so no other user can change what is in it.
    if (!mkdtemp(folder.data())) {
        error = std::strerror(errno);
        return "";
    }
    heldLocks[folder] = lockFolder(folder);
    return folder;
}

void removePrivateFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const auto held = heldLocks.find(folder);
    if (held == heldLocks.end()) return;
    if (held->second >= 0) close(held->second);
    heldLocks.erase(held);
}

int removeStalePrivateFolders(const char* prefix) {
    const std::string base = privateFolderBase();
    DIR* listing = opendir(base.c_str());
    if (!listing) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        const long owner = folderOwner(entry->d_name, prefix);
        if (!owner) continue;
        const std::string folder = base + "/" + entry->d_name;
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
        // Still in use while its process runs (a folder just made is not locked yet) or while the
        // lock is held (a process id seen from another namespace may look free).
        if (kill(pid_t(owner), 0) == 0 || errno != ESRCH) continue;
        const int fd = lockFolder(folder);
        if (fd < 0) continue;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        close(fd);
        removed++;
    }
    closedir(listing);
    return removed;
}

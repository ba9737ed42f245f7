// file_obstacles.h: what can stand in the way of writing a player's file: a full disk, a folder
// that cannot be written, a link at the file itself, a folder where the file should be. The tests that use them check that the write fails visibly and that whatever
// was there before, and whatever a link points at, is left byte for byte as it was.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

enum class Obstacle { FullDisk, ReadOnlyFolder, LinkAtTarget, FolderAtTarget };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
};

inline const ObstacleCase OBSTACLES[] = {
    {"a full disk", Obstacle::FullDisk},
    {"a read-only folder", Obstacle::ReadOnlyFolder},
    {"a link at the file", Obstacle::LinkAtTarget},
    {"a folder where the file should be", Obstacle::FolderAtTarget},
};

// Runs `write` in a forked child, so that the limits it puts on itself end with it; gives its
// exit status (what `write` returned) and what it reported on standard error.
template <typename Write> int inChild(Write write, std::string& printed) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        const int status = write();
        std::_Exit(status);
    }
    close(pipeEnds[1]);
    printed.clear();
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The temporaries that writes of `target` made beside it and left: "<name>.<pid>-XXXXXX.tmp".
inline std::vector<std::filesystem::path> temporariesOf(const std::filesystem::path& target) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = target.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".tmp") && name.size() > prefix.size() + 4)
            found.push_back(entry.path());
    }
    return found;
}

inline std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void putBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything that must come through a failed write unchanged, read before and compared after.
struct ObstacleScene {
    std::filesystem::path folder, target, victim;
    std::string targetBytes, victimBytes;

    // Sets up the obstacle in front of `target` (a file of `folder` that holds `oldBytes`);
    // `victim` is a file outside the folder that a followed link would overwrite.
    void place(Obstacle obstacle, const std::string& oldBytes) {
        namespace fs = std::filesystem;
        victim = folder.parent_path() / (folder.filename().string() + "-victim");
        putBytes(victim, "the file a link points at\n");
        if (obstacle == Obstacle::FolderAtTarget) {
            fs::remove(target);
            fs::create_directory(target);
            putBytes(target / "inside", "kept");
        } else if (obstacle == Obstacle::LinkAtTarget) {
            putBytes(victim, oldBytes);
            fs::remove(target);
            fs::create_symlink(victim, target);
        } else {
            putBytes(target, oldBytes);
        }
        targetBytes = fs::is_directory(target) ? bytesOf(target / "inside") : bytesOf(target);
        victimBytes = bytesOf(victim);
    }

    // Run in the child that writes: the limits a link or a folder cannot make.
    void restrictWriter(Obstacle obstacle) const {
        if (obstacle == Obstacle::FullDisk) {
            std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of ending the process
            struct rlimit limit = {.rlim_cur = 0, .rlim_max = 0};
            setrlimit(RLIMIT_FSIZE, &limit);
        } else if (obstacle == Obstacle::ReadOnlyFolder) {
            chmod(folder.c_str(), 0555);
            // Root writes anywhere: the writer becomes the folder's owner without the right to.
            if (geteuid() == 0 &&
                (chown(folder.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(99);
        }
    }

    void expectUnchanged(const char* caseName) {
        namespace fs = std::filesystem;
        chmod(folder.c_str(), 0755);
        if (geteuid() == 0) (void)!chown(folder.c_str(), 0, 0);
        const std::string now = fs::is_directory(target) ? bytesOf(target / "inside") : bytesOf(target);
        EXPECT_EQ(now, targetBytes) << caseName << ": the old file is kept byte for byte";
        EXPECT_EQ(bytesOf(victim), victimBytes) << caseName << ": nothing is written through a link";
        EXPECT_TRUE(temporariesOf(target).empty()) << caseName << ": no temporary file is left behind";
        fs::remove(victim);
    }
};

// childprocess.h: a program started afresh for a benchmark (fork and exec, so that it pays for
// loading itself and its libraries), in a folder of the benchmark's, and what it reports.
#pragma once
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>
#include "processclock.h"

struct ChildReport {
    std::string text;  // everything the program wrote to the report pipe
    long long startNs; // monotonicNs() just before the fork
};

// The program reports on its standard output, or (reportsOnStdout false) on the pipe whose
// descriptor is added as its last argument.
inline ChildReport runChildProcess(std::vector<std::string> args, const std::string& folder, bool reportsOnStdout) {
    ChildReport report{};
    int fds[2];
    if (pipe(fds) != 0) return report;
    std::fflush(stdout);
    report.startNs = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (chdir(folder.c_str()) != 0) _exit(1);
        if (reportsOnStdout) dup2(fds[1], STDOUT_FILENO);
        if (!reportsOnStdout) args.push_back(std::to_string(fds[1]));
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[256];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) report.text.append(buffer, size_t(got));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return report;
}

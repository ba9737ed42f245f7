// processclock.h: the clocks the idle figures are read from, shared by the idle benchmark and the
// floor programs it measures the game against, so both count time the same way.
#pragma once
#include <sys/resource.h>
#include <time.h>
#include <algorithm>
#include <cstdio>
#include <vector>

inline long long monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

inline double threadCpuMicroseconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

inline double cpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// What a floor program reports, counted as idle_bench counts the game's frames: the time of its
// first present, then over the frames after `settle` the share of a core, the frame time, the
// peak memory and the median CPU time of a frame. Printed as one line on standard output.
struct FloorMeter {
    int settle, measured;
    long long firstFrameNs = 0;
    std::vector<double> frameCpu;
    double lastThreadCpu = 0, cpuStart = 0, wallStart = 0;

    void presented(int frame) {
        if (frame == 1) firstFrameNs = monotonicNs();
        const double threadCpu = threadCpuMicroseconds();
        if (frame > settle) frameCpu.push_back(threadCpu - lastThreadCpu);
        lastThreadCpu = threadCpu;
        if (frame == settle) {
            cpuStart = cpuSeconds();
            wallStart = monotonicNs() / 1e9;
        }
    }
    void print() {
        const double wall = monotonicNs() / 1e9 - wallStart;
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::sort(frameCpu.begin(), frameCpu.end());
        std::printf("%lld %.4f %.4f %ld %.1f\n", firstFrameNs, (cpuSeconds() - cpuStart) / wall * 100,
                    wall * 1000 / measured, usage.ru_maxrss, frameCpu.empty() ? 0.0 : frameCpu[frameCpu.size() / 2]);
    }
};

// soundcheck: prints the level, spectrum and loudness figures of every track and effect in a
// package tree. Usage: soundcheck PAKTREE [RATE]
#include <cstdio>
#include <cstdlib>

#include "sound_report.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: soundcheck PAKTREE [RATE]\n");
        return 2;
    }
    return printSoundReport(argv[1], argc == 3 ? std::atoi(argv[2]) : 44100) ? 0 : 1;
}

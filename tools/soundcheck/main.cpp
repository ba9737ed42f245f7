// soundcheck: prints the level, spectrum and loudness figures of every track and effect in a
// package tree, and how alike every pair of tracks is. Usage: soundcheck [--likeness] PAKTREE [RATE]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound_report.h"

int main(int argc, char** argv) {
    bool likenessOnly = argc > 1 && std::strcmp(argv[1], "--likeness") == 0;
    int first = likenessOnly ? 2 : 1;
    if (argc - first < 1 || argc - first > 2) {
        std::fprintf(stderr, "usage: soundcheck [--likeness] PAKTREE [RATE]\n");
        return 2;
    }
    int rate = argc - first == 2 ? std::atoi(argv[first + 1]) : 44100;
    bool measured = likenessOnly ? printLikenessReport(argv[first], rate) : printSoundReport(argv[first], rate);
    return measured ? 0 : 1;
}

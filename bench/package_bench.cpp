// One entry lookup in the full built package: every loader pays one scan of the package per
// file, so this is the price of each text file, image and sound that the game loads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include "state/gamestate.h"
#include "core/engine.h"
#include "core/package.h"
#include "flight/sprites.h"

namespace {

// Entry names in package order, read the way the game reads them.
std::vector<std::string> entryNames(const char* path, long& bytes) {
    std::vector<std::string> names;
    FILE* in = std::fopen(path, "rb");
    if (!in) return names;
    std::fseek(in, 0, SEEK_END);
    bytes = std::ftell(in);
    long position = 4;
    unsigned char header[PACKAGE_NAME_FIELD + 4];
    while (std::fseek(in, position, SEEK_SET) == 0 && std::fread(header, 1, sizeof header, in) == sizeof header) {
        const uint32_t size = header[56] | header[57] << 8 | header[58] << 16 | uint32_t(header[59]) << 24;
        names.emplace_back(reinterpret_cast<const char*>(header), strnlen(reinterpret_cast<const char*>(header), 56));
        position += long(sizeof header) + long(size);
    }
    std::fclose(in);
    return names;
}

double microsecondsPerLookup(const char* name, int repeats) {
    std::vector<double> runs;
    for (int round = 0; round < 5; round++) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; i++) findInPackage(name, false);
        const auto end = std::chrono::steady_clock::now();
        runs.push_back(std::chrono::duration<double, std::micro>(end - start).count() / repeats);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The image set that a title screen, briefing or cutscene loads: every image of one system.
double millisecondsPerSystemImageSet(int system) {
    game.system = int8_t(system);
    std::vector<double> runs;
    for (int round = 0; round < 5; round++) {
        const auto start = std::chrono::steady_clock::now();
        prepareSystemImages();
        const auto end = std::chrono::steady_clock::now();
        runs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main() {
    packagePath = QV_PAK_FILE;
    long bytes = 0;
    const std::vector<std::string> names = entryNames(packagePath, bytes);
    if (names.empty()) {
        std::printf("package_bench: no package at %s\n", packagePath);
        return 1;
    }
    std::printf("package_entries: %zu entries\n", names.size());
    std::printf("package_size: %.1f KiB\n", bytes / 1024.0);
    std::printf("find_first_entry: %.2f us\n", microsecondsPerLookup(names.front().c_str(), 2000));
    std::printf("find_last_entry: %.2f us\n", microsecondsPerLookup(names.back().c_str(), 2000));
    std::printf("find_missing_entry: %.2f us\n", microsecondsPerLookup("data/no-such-file.dat", 2000));

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    canvas.display = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_PIXELFORMAT_XRGB8888);
    std::printf("system_image_set_spirit: %.2f ms\n", millisecondsPerSystemImageSet(0));
    std::printf("system_image_set_sol: %.2f ms\n", millisecondsPerSystemImageSet(3));
    return 0;
}

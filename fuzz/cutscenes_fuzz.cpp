// cutscenes_fuzz.cpp: a cutscene file ("data/cutsceneN.dat"; the first byte picks which) as the
// scene reads it: the backdrop it names, the scroll, the actors and the captions.
#include <string>
#include <vector>
#include "harness.h"
#include "story/cutscene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    return 0;
}

// The backdrops the real scenes use: every JPEG of the package.
const std::vector<std::string>& backdrops() {
    static std::vector<std::string> names;
    if (names.empty())
        for (const std::string& name : realEntryNames())
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) names.push_back(name);
    return names;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const int number = takeChoice(bytes, size, 7);
    useFuzzedEntry(backdrops(), numberedEntry("data/cutscene%d.dat", number), bytes, size);
    runGuarded([number] { readCutsceneFile(number); });
    forgetInput();
    return 0;
}

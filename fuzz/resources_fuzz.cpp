// resources_fuzz.cpp: Spirit's resource list or the shared one (the first byte picks) as the
// image set of the system is loaded from them, with the real images they name.
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "core/images.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = false});
    return 0;
}

const char* const LISTS[] = {"data/resources_spirit.dat", "data/resources_all.dat"};

// The other list, the ship, the backdrop and every image the real lists name.
std::vector<std::string> baseFor(int fuzzed) {
    std::vector<std::string> base = {"gfx/razirud1.png", "gfx/razirud2.png", "gfx/spirit.jpg", LISTS[1 - fuzzed]};
    std::set<std::string> named;
    for (const char* list : LISTS) {
        std::istringstream in(realEntry(list));
        int index;
        std::string name;
        while (in >> index >> name && index != -1) named.insert(name);
    }
    base.insert(base.end(), named.begin(), named.end());
    return base;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::vector<std::string> bases[2] = {baseFor(0), baseFor(1)};
    const int fuzzed = takeChoice(bytes, size, 2);
    useFuzzedEntry(bases[fuzzed], LISTS[fuzzed], bytes, size);
    runGuarded([] { loadImageSet(LISTS[0], "gfx/spirit.jpg", WITH_HIT_FLASH); });
    forgetInput();
    return 0;
}

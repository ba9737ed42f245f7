// Every test runs headless: SDL gets its dummy video and audio drivers unless the caller chose
// others, whichever way the test binary was started (ctest passes only one environment setting).
#include <cstdlib>
#include "game/startup.h"

namespace {
struct HeadlessDrivers {
    HeadlessDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        connectLayers();
    }
} headlessDrivers;
} // namespace

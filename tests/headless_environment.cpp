// Every test runs headless and from a fresh state. SDL gets its dummy video and audio drivers
// unless the caller chose others, whichever way the test binary was started (ctest passes only
// one environment setting). Before each test every mutable global of the game and the engine
// goes back to its start value, so no test depends on what ran before it.
#include <gtest/gtest.h>
#include <cstdlib>
#include "core/engine.h"
#include "game/startup.h"
#include "scenario.h"
#include "state/reset.h"

namespace {

struct FreshStateForEachTest : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        resetGameState();
        resetEngineToLoadState();
    }
};

struct HeadlessDrivers {
    HeadlessDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        connectLayers();
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEachTest);
        keepRecordingsOfFailedRuns();
    }
} headlessDrivers;

} // namespace

// recording_fuzz.cpp: a recording file as --replay reads it: decoded with every field checked,
// written again and read back the same, and a campaign record it starts from taken as a replay
// would take it (refused unless plausible, then flown a few HUD frames).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "campaign/savegame.h"
#include "state/savefile.h"
#include "core/engine.h"
#include "core/recording.h"
#include "flight/hud.h"
#include "flight/player.h"
#include "game/replay.h"
#include "harness.h"
#include "state/gamestate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzing({.font = true});
    useFuzzedEntry({"data/weapons.dat", "data/shop.dat", "data/aliens.dat"}, "", nullptr, 0);
    return 0;
}

namespace {

void expectSameAgain(const Recording& first) {
    const std::vector<uint8_t> again = encodeRecording(recordingParts(first));
    Recording second;
    std::string error;
    if (!decodeRecording(again.data(), again.size(), second, error) || second.eventCount != first.eventCount ||
        second.checks.size() != first.checks.size() || second.complete != first.complete) {
        std::fprintf(stderr, "recording: written again, it reads differently (%s)\n", error.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Recording recording;
    std::string error;
    if (!decodeRecording(bytes, size, recording, error)) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    expectSameAgain(recording);
    const RecordingHeader& header = recording.header;
    if (header.start == START_AT_TITLE) return 0;
    SaveRecord record;
    restoreSaveRecord(record, header.campaign.data());
    if (!isPlausibleCampaign(record)) return 0;
    runGuarded([&] {
        applyCampaignStart(header);
        setUpPlayer();
        for (int frame = 0; frame < 3; frame++) drawHud();
    });
    forgetInput();
    return 0;
}

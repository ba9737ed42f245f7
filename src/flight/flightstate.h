// flightstate.h: what the flight keeps between frames besides the craft and the object lists.
#pragma once
#include <cstdint>

struct FlightState {
    int8_t waveSlotCount = 9; // how many leading alien slots random reinforcements may take
    int8_t blinkCounter;      // counts 60 down to 0 and wraps, a frame at a time; the HUD blinks by it
    int8_t enemiesCleared;    // no counted enemy is left: recounted by every alien update
    float escortPhase;        // the escorts' shared circle phase, +0.2 a frame
};
extern FlightState flight;

template <typename Walk> void walkFields(const FlightState& f, Walk& walk) {
    walk.value(f.waveSlotCount);
    walk.value(f.blinkCounter);
    walk.value(f.enemiesCleared);
    walk.value(f.escortPhase);
}

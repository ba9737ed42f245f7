// options.h: the player's game options that flight reads: autofire, whether the target arrow is
// on as a mission starts, and whether explosions may shake the screen.
#pragma once

struct FlightOptions {
    // One press of fire starts the cannon and the next stops it, for players who cannot hold a key.
    bool autofire = false;
    bool targetArrow = true; // at launch; T still switches it in flight
    bool screenShake = true; // for the presentation's shakes
};
extern FlightOptions flightOptions;
